/*
 * Packs a saved record into text and reads such text back. Pack deflates the record, encodes it in
 * the URL form of Base64 behind a prefix and version, then appends a check over all of that.
 * Unpack goes the other way in a fixed order: strip what surrounds the code, parse the version,
 * compare the check, and only then inflate. A refusal returns its own status and leaves the output
 * untouched, since that is written only at the very end.
 */
#include "ostrel/Persistence/SaveCode.h"

#include <charconv>
#include <stdexcept>

#include <openssl/crypto.h>
#include <zlib.h>

#include "ostrel/Persistence/EncryptionHelper.h"

namespace Ostrel::Utils {

namespace {

constexpr std::string_view Prefix = "OM";
constexpr std::string_view LinkMark = "#import=";
// Half of the seal's 32 bytes: as sure against a guess, and 21 characters fewer in a QR code.
constexpr std::size_t CheckBytes = 16;

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Deflate(std::string_view bytes) {
    // compressBound gives the worst-case size, so one call has room enough; compress2 then
    // replaces size with the length really written, and the resize cuts the unused tail.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

// Stops as soon as the output passes the bound, so that a small code cannot make a large allocation.
SaveCodeStatus Inflate(std::string_view packed, std::string& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::runtime_error("inflate failed");
    // One byte over the bound tells a full record from an oversized one: 16384 bytes pass, while
    // anything longer fills all 16385 and is refused.
    out.assign(SaveCode::MaxUnpacked + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = out.size() - stream.avail_out;
    // Bytes left over after the end of the stream count as damage too.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    // Size is judged first, because a stream stopped by the full buffer has not reached its end
    // either and would otherwise be reported as NotDeflated.
    if (produced > SaveCode::MaxUnpacked) return SaveCodeStatus::TooLarge;
    if (!whole) return SaveCodeStatus::NotDeflated;
    out.resize(produced);
    return SaveCodeStatus::Ok;
}

}  // namespace

std::string_view Describe(SaveCodeStatus status) {
    switch (status) {
        case SaveCodeStatus::Ok:
            return "a save code";
        case SaveCodeStatus::TooLong:
            return "the code is too long to be a save code";
        case SaveCodeStatus::NotACode:
            return "this is not a save code of Ostrel Merge";
        case SaveCodeStatus::BadCheck:
            return "the code is damaged or incomplete";
        case SaveCodeStatus::Newer:
            return "the code was made by a newer version of the game";
        case SaveCodeStatus::TooLarge:
            return "the code holds more than a saved game";
        case SaveCodeStatus::NotDeflated:
            return "the code is damaged";
    }
    return "unknown";
}

std::string SaveCode::Check(std::string_view sealed) {
    std::string seal;
    // The seal comes as Base64 text, so it is decoded before the cut; the 16 bytes kept become 22
    // characters.
    detail::Base64Decode(EncryptionHelper::Seal(sealed), seal);
    return detail::Base64UrlEncode(std::string_view(seal).substr(0, CheckBytes));
}

std::string SaveCode::Pack(int version, std::string_view record) {
    std::string code(Prefix);
    code.append(std::to_string(version)).push_back('.');
    code.append(detail::Base64UrlEncode(Deflate(record)));
    // Taken before the second dot goes on, so it covers exactly the text that Unpack gets by
    // cutting at the last dot.
    const std::string check = Check(code);
    code.append(".").append(check);
    return code;
}

SaveCodeStatus SaveCode::Unpack(std::string_view text, int newestVersion, Unpacked& out) {
    // A first, loose bound of 4096 + 8 + 2048 = 6152 characters leaves room for a link and blanks
    // around the code; the strict bound follows once those are gone.
    if (text.size() > MaxLength + LinkMark.size() + 2048) return SaveCodeStatus::TooLong;
    if (const std::size_t mark = text.find(LinkMark); mark != std::string_view::npos)
        text = text.substr(mark + LinkMark.size());
    text = Trimmed(text);
    if (text.size() > MaxLength) return SaveCodeStatus::TooLong;
    if (!text.starts_with(Prefix)) return SaveCodeStatus::NotACode;
    const std::size_t dot = text.find('.');
    const std::size_t lastDot = text.rfind('.');
    if (dot == std::string_view::npos) return SaveCodeStatus::NotACode;
    int version = 0;
    const char* first = text.data() + Prefix.size();
    const char* last = text.data() + dot;
    const auto parsed = std::from_chars(first, last, version);
    // Refuses a missing number ("OM."), trailing characters ("OM1x."), an overflow of int, and
    // zero or a negative number, which from_chars would accept.
    if (first == last || parsed.ec != std::errc{} || parsed.ptr != last || version < 1) return SaveCodeStatus::NotACode;
    // Past a well-formed prefix, anything amiss is a code cut short or changed on the way.
    if (lastDot == dot) return SaveCodeStatus::BadCheck;
    const std::string_view sealed = text.substr(0, lastDot);
    std::string given;
    std::string body;
    if (!detail::Base64UrlDecode(text.substr(lastDot + 1), given) ||
        !detail::Base64UrlDecode(sealed.substr(dot + 1), body))
        return SaveCodeStatus::BadCheck;
    std::string expected;
    detail::Base64Decode(EncryptionHelper::Seal(sealed), expected);
    // The length test must come first, as the comparison reads CheckBytes bytes from both sides.
    if (given.size() != CheckBytes || CRYPTO_memcmp(given.data(), expected.data(), CheckBytes) != 0)
        return SaveCodeStatus::BadCheck;
    if (version > newestVersion) return SaveCodeStatus::Newer;
    std::string record;
    if (const SaveCodeStatus inflated = Inflate(body, record); inflated != SaveCodeStatus::Ok) return inflated;
    out.Version = version;
    out.Record = std::move(record);
    return SaveCodeStatus::Ok;
}

namespace detail {

std::string Base64UrlEncode(std::string_view bytes) {
    std::string text = Base64Encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

bool Base64UrlDecode(std::string_view text, std::string& bytes) {
    // Four characters carry three bytes, so a single one left over holds six bits, too few for a
    // byte.
    if (text.size() % 4 == 1) return false;
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') {
            c = '+';
        } else if (c == '_') {
            c = '/';
        } else if (c == '+' || c == '/' || c == '=') {
            return false;
        }
    }
    // Restores the padding that encoding dropped: 22 characters get two '=', while the outer % 4
    // keeps 24 from getting four.
    standard.append((4 - standard.size() % 4) % 4, '=');
    return Base64Decode(standard, bytes);
}

}  // namespace detail

}  // namespace Ostrel::Utils
