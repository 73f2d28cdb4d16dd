#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ostrel::Utils {

// Why a stored text could not be deciphered.
enum class DecryptStatus : uint8_t {
    Ok,
    NotBase64,   // a character outside the alphabet, or a length or padding Base64 does not allow
    BadPadding,  // not whole cipher blocks, or the PKCS#7 padding does not check out (also a wrong key)
    NotUtf16,    // an odd byte count or an unpaired surrogate
};

// The saved state's cipher: text as UTF-16LE bytes, AES-256-CBC with PKCS#7 padding, standard Base64.
// Key and IV come from PBKDF2-HMAC-SHA1 over the build's fixed password and salt; they are constants, so they are
// derived once per process and kept. The same text always enciphers to the same Base64 text.
class EncryptionHelper {
public:
    // Throws std::invalid_argument when clearText is not UTF-8: it would not survive the trip through UTF-16.
    static std::string Encrypt(std::string_view clearText);

    // The clear text (UTF-8), or nothing when cipherText cannot be read. Spaces count as '+', which repairs
    // Base64 text whose plus signs were turned into spaces on the way (a URL or form decoder does that).
    static std::optional<std::string> Decrypt(std::string_view cipherText);
    static std::optional<std::string> Decrypt(std::string_view cipherText, DecryptStatus& status);

    // The integrity seal of a stored value: Base64 of its HMAC-SHA256 under a key derived (HKDF-SHA256) from the
    // build's save secret for this use alone, so that neither the cipher's key nor the secret can be had from it.
    static std::string Seal(std::string_view storedValue);
    // Whether seal is the seal of storedValue (compared in constant time).
    static bool CheckSeal(std::string_view storedValue, std::string_view seal);
};

std::string_view Describe(DecryptStatus status);

namespace detail {

// The output of the key derivation: the AES-256 key, then the IV. Wiped when it goes.
struct CipherKey {
    std::array<unsigned char, 32> Key{};
    std::array<unsigned char, 16> Iv{};

    CipherKey() = default;
    CipherKey(const CipherKey&) = default;
    CipherKey& operator=(const CipherKey&) = default;
    ~CipherKey();
};

inline constexpr int KeyDerivationIterations = 1000;

// PBKDF2-HMAC-SHA1, 1000 iterations, 48 bytes: the first 32 the key, the next 16 the IV.
CipherKey DeriveCipherKey(std::string_view password, std::string_view salt);
// The same with the build's password and salt, derived anew at each call.
CipherKey DeriveSaveKey();
// What Encrypt and Decrypt use: DeriveSaveKey's result, derived at the first call and kept for the process.
const CipherKey& SaveKey();
// How many times SaveKey has derived the key in this process (once, after the first use).
int SaveKeyDerivations();

// AES-256-CBC with PKCS#7 padding over raw bytes, then Base64.
std::string EncryptBytes(const CipherKey& key, std::string_view bytes);
// The inverse of EncryptBytes; bytes is left empty unless the result is Ok.
DecryptStatus DecryptBytes(const CipherKey& key, std::string_view base64, std::string& bytes);

// Standard Base64 without line breaks. Decoding is strict: whole four-character groups, '=' only at the end,
// zero bits under the padding; false (and bytes unspecified) otherwise.
std::string Base64Encode(std::string_view bytes);
bool Base64Decode(std::string_view text, std::string& bytes);

// Strict conversions: false (and out unspecified) on an invalid sequence.
bool Utf8ToUtf16Le(std::string_view utf8, std::string& out);
bool Utf16LeToUtf8(std::string_view utf16le, std::string& out);

}  // namespace detail

}  // namespace Ostrel::Utils
