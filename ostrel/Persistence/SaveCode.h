#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Ostrel::Utils {

// Why a save code was refused before its record was looked at.
enum class SaveCodeStatus : uint8_t {
    Ok,
    TooLong,      // longer than any code this game makes
    NotACode,     // no "OM<version>." prefix, or not base64url where it should be
    BadCheck,     // cut, changed or sealed by another build: the check does not match
    Newer,        // sealed by this game, but a version it does not know yet
    TooLarge,     // unpacks to more than any record this game writes
    NotDeflated,  // the packed part is not a whole deflate stream
};

std::string_view Describe(SaveCodeStatus status);

// A record carried as text between devices: "OM" and the format's version, '.', base64url of the deflated
// record, '.', base64url of a check. The check is the first half of the store's seal (the build's save secret)
// over everything before it, so only this game's codes are taken and any change to the prefix or the body shows.
class SaveCode {
public:
    // Bounds on what a code may cost to read; a real one is under a kilobyte either way.
    static constexpr std::size_t MaxLength = 4096;
    static constexpr std::size_t MaxUnpacked = 16 * 1024;

    static std::string Pack(int version, std::string_view record);

    struct Unpacked {
        int Version = 0;
        std::string Record;
    };
    // Spaces and line breaks around the code are dropped, and a link's "#import=" before it, so that whatever the
    // player pasted is read. A version above newestVersion is refused as Newer, once its check has passed.
    static SaveCodeStatus Unpack(std::string_view text, int newestVersion, Unpacked& out);

    // The code's check over the text before its last '.', as Pack writes it.
    static std::string Check(std::string_view sealed);
};

namespace detail {
std::string Base64UrlEncode(std::string_view bytes);
bool Base64UrlDecode(std::string_view text, std::string& bytes);
}  // namespace detail

}  // namespace Ostrel::Utils
