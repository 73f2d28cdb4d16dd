#include "ostrel/Persistence/EncryptionHelper.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace Ostrel::Utils {

namespace {

#if defined(OSTREL_SAVE_PASSWORD_HEX) && defined(OSTREL_SAVE_SALT_HEX)
// The build hands the secrets to this file alone, hex-encoded so that any character survives the trip
// through the build tools (a '#' does not survive as a plain definition). Nothing here prints them.
template <std::size_t Size>
struct SecretBytes {
    std::array<char, Size> Chars{};
    constexpr std::string_view View() const { return {Chars.data(), Size}; }
};

constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <std::size_t Length>
constexpr SecretBytes<(Length - 1) / 2> FromHex(const char (&hex)[Length]) {
    static_assert((Length - 1) % 2 == 0, "hex text has two digits per byte");
    SecretBytes<(Length - 1) / 2> bytes;
    for (std::size_t i = 0; i < bytes.Chars.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) throw "not a hex digit";  // stops the compilation
        bytes.Chars[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

constexpr auto SavePasswordBytes = FromHex(OSTREL_SAVE_PASSWORD_HEX);
constexpr auto SaveSaltBytes = FromHex(OSTREL_SAVE_SALT_HEX);
constexpr std::string_view SavePassword = SavePasswordBytes.View();
constexpr std::string_view SaveSalt = SaveSaltBytes.View();
#elif defined(OSTREL_SAVE_PASSWORD) && defined(OSTREL_SAVE_SALT)
constexpr std::string_view SavePassword = OSTREL_SAVE_PASSWORD;
constexpr std::string_view SaveSalt = OSTREL_SAVE_SALT;
#else
// CMake drops a definition that holds a '#', as the default salt does: hand the secrets over hex-encoded.
#error \
    "The build must define OSTREL_SAVE_PASSWORD_HEX and OSTREL_SAVE_SALT_HEX (or OSTREL_SAVE_PASSWORD and OSTREL_SAVE_SALT) for this file."
#endif

constexpr bool AllLettersAndDigits(std::string_view text) {
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

constexpr bool AllAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Every save ever written depends on these; a wrong build setting must fail the build, not the players' saves.
static_assert(SavePassword.size() == 32, "the save password is 32 characters");
static_assert(AllLettersAndDigits(SavePassword), "the save password is ASCII letters and digits");
static_assert(SaveSalt.size() == 13, "the save salt is 13 bytes");
static_assert(AllAscii(SaveSalt), "the save salt is ASCII");

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t NotInAlphabet = -1;

constexpr std::array<int8_t, 256> MakeBase64Values(bool spaceIsPlus) {
    std::array<int8_t, 256> values{};
    for (auto& v : values) v = NotInAlphabet;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(Base64Alphabet[i])] = static_cast<int8_t>(i);
    if (spaceIsPlus) values[' '] = 62;
    return values;
}

constexpr auto StrictBase64Values = MakeBase64Values(false);
constexpr auto RepairingBase64Values = MakeBase64Values(true);

constexpr std::size_t AesBlockSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

CipherContext NewCipherContext() {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) throw std::bad_alloc();
    return context;
}

const EVP_CIPHER* Aes256Cbc() {
    // Fetched once: the implicit fetch that EVP_aes_256_cbc() makes at every init searched the provider's tables.
    struct Fetched {
        EVP_CIPHER* Cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        ~Fetched() { EVP_CIPHER_free(Cipher); }
    };
    static const Fetched fetched;
    if (!fetched.Cipher) throw std::runtime_error("AES-256-CBC is not available");
    return fetched.Cipher;
}

unsigned char* Bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}
const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

int CheckedLength(std::size_t size) {
    // EVP takes int lengths; leave room for the padding block.
    if (size > static_cast<std::size_t>(INT_MAX) - AesBlockSize)
        throw std::length_error("text too long for the cipher");
    return static_cast<int>(size);
}

// The thread's cipher context for one direction, keyed and set to the start. It is made once: a new context
// allocated the provider's state anew at each save. Only the first init names the algorithm, since naming it
// again throws the provider's state away; later inits with key and IV start it afresh.
EVP_CIPHER_CTX* KeyedContext(const detail::CipherKey& key, bool encrypt) {
    struct Context {
        CipherContext Context = NewCipherContext();
        bool HasCipher = false;
    };
    thread_local Context contexts[2];
    Context& c = contexts[encrypt ? 1 : 0];
    if (EVP_CipherInit_ex2(c.Context.get(), c.HasCipher ? nullptr : Aes256Cbc(), key.Key.data(), key.Iv.data(),
                           encrypt ? 1 : 0, nullptr) != 1) {
        c.Context = NewCipherContext();
        c.HasCipher = false;
        throw std::runtime_error("AES-256-CBC is not available");
    }
    c.HasCipher = true;
    return c.Context.get();
}

// The two characters of every 12 bits, as they lie in memory.
constexpr std::array<uint16_t, 4096> MakeBase64Pairs() {
    std::array<uint16_t, 4096> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto first = static_cast<unsigned char>(Base64Alphabet[i >> 6]);
        const auto second = static_cast<unsigned char>(Base64Alphabet[i & 0x3F]);
        pairs[i] = static_cast<uint16_t>(std::endian::native == std::endian::little ? first | (second << 8)
                                                                                    : (first << 8) | second);
    }
    return pairs;
}

constexpr auto Base64Pairs = MakeBase64Pairs();

// Standard Base64 with '=' padding, as EVP_EncodeBlock writes it; that one goes a character at a time and cost
// a fifth of a save. Here three bytes make two look-ups of twelve bits each.
void AppendBase64(std::string_view bytes, std::string& text) {
    const std::size_t start = text.size();
    text.resize(start + (bytes.size() + 2) / 3 * 4);
    char* out = text.data() + start;
    const unsigned char* in = Bytes(bytes);
    const unsigned char* const whole = in + bytes.size() / 3 * 3;
    for (; in < whole; in += 3, out += 4) {
        const uint32_t group = (static_cast<uint32_t>(in[0]) << 16) | (static_cast<uint32_t>(in[1]) << 8) | in[2];
        const uint16_t pairs[2] = {Base64Pairs[group >> 12], Base64Pairs[group & 0xFFF]};
        std::memcpy(out, pairs, sizeof pairs);
    }
    const std::size_t rest = bytes.size() % 3;
    if (rest == 0) return;
    const uint32_t group = (static_cast<uint32_t>(in[0]) << 16) | (rest == 2 ? static_cast<uint32_t>(in[1]) << 8 : 0u);
    out[0] = Base64Alphabet[group >> 18];
    out[1] = Base64Alphabet[(group >> 12) & 0x3F];
    out[2] = rest == 2 ? Base64Alphabet[(group >> 6) & 0x3F] : '=';
    out[3] = '=';
}

std::string Base64Text(std::string_view bytes) {
    std::string text;
    AppendBase64(bytes, text);
    return text;
}

// Strict Base64: whole four-character groups, '=' only as the last one or two characters, and the bits
// that padding leaves over must be zero (we never write anything else, so anything else is not ours).
bool FromBase64(std::string_view text, bool spaceIsPlus, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    if (text.empty()) return true;
    const auto& values = spaceIsPlus ? RepairingBase64Values : StrictBase64Values;

    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t dataChars = text.size() - padding;

    bytes.resize(text.size() / 4 * 3);
    unsigned char* out = Bytes(bytes);
    uint32_t bits = 0;
    int bitCount = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        const int8_t v = values[static_cast<unsigned char>(text[i])];
        if (v == NotInAlphabet) return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *out++ = static_cast<unsigned char>(bits >> bitCount);
            bits &= (1u << bitCount) - 1;
        }
    }
    if (bits != 0) return false;
    bytes.resize(static_cast<std::size_t>(out - Bytes(bytes)));
    return true;
}

// AES-256-CBC over whole blocks; false when the PKCS#7 padding does not check out.
bool Decipher(const detail::CipherKey& key, std::string_view cipherBytes, std::string& plain) {
    plain.clear();
    if (cipherBytes.empty() || cipherBytes.size() % AesBlockSize != 0) return false;
    const int length = CheckedLength(cipherBytes.size());
    EVP_CIPHER_CTX* context = KeyedContext(key, /*encrypt=*/false);
    plain.resize(cipherBytes.size() + AesBlockSize);
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptUpdate(context, Bytes(plain), &written, Bytes(cipherBytes), length) != 1 ||
        EVP_DecryptFinal_ex(context, Bytes(plain) + written, &finalWritten) != 1) {
        plain.clear();
        return false;
    }
    plain.resize(static_cast<std::size_t>(written + finalWritten));
    return true;
}

// AES-256-CBC with PKCS#7 padding, appended to text as Base64. The cipher bytes go through a buffer on the stack
// in pieces of whole blocks and whole Base64 groups (48 bytes: three blocks, sixteen groups), so that no
// intermediate string is made.
void AppendCipherText(const detail::CipherKey& key, std::string_view bytes, std::string& text) {
    CheckedLength(bytes.size());
    // PKCS#7 always adds between 1 and 16 bytes.
    const std::size_t cipherSize = bytes.size() / AesBlockSize * AesBlockSize + AesBlockSize;
    text.reserve(text.size() + (cipherSize + 2) / 3 * 4);
    EVP_CIPHER_CTX* context = KeyedContext(key, /*encrypt=*/true);
    constexpr std::size_t Piece = 48 * 32;
    unsigned char buffer[Piece + AesBlockSize];
    const auto* in = Bytes(bytes);
    std::size_t left = bytes.size();
    while (left >= Piece) {
        int written = 0;
        if (EVP_EncryptUpdate(context, buffer, &written, in, static_cast<int>(Piece)) != 1 ||
            static_cast<std::size_t>(written) != Piece) {
            throw std::runtime_error("AES-256-CBC failed");
        }
        AppendBase64(std::string_view(reinterpret_cast<const char*>(buffer), Piece), text);
        in += Piece;
        left -= Piece;
    }
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptUpdate(context, buffer, &written, in, static_cast<int>(left)) != 1 ||
        EVP_EncryptFinal_ex(context, buffer + written, &finalWritten) != 1) {
        throw std::runtime_error("AES-256-CBC failed");
    }
    AppendBase64(
        std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written + finalWritten)),
        text);
}

void PutUnit(char*& out, uint32_t unit) {
    *out++ = static_cast<char>(unit & 0xFF);
    *out++ = static_cast<char>(unit >> 8);
}

// Four bytes b3 b2 b1 b0 as 00 b3 00 b2 00 b1 00 b0: in memory (little-endian) the UTF-16LE units of four ASCII bytes.
uint64_t SpreadBytes(uint32_t four) {
    uint64_t x = four;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFu;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string_view Describe(DecryptStatus status) {
    switch (status) {
        case DecryptStatus::Ok:
            return "readable";
        case DecryptStatus::NotBase64:
            return "not Base64 text";
        case DecryptStatus::BadPadding:
            return "the cipher's padding does not check out";
        case DecryptStatus::NotUtf16:
            return "the deciphered bytes are not UTF-16 text";
    }
    return "unknown";
}

std::string EncryptionHelper::Encrypt(std::string_view clearText) {
    // The thread's buffer, so that its room is made once, not at every save.
    thread_local std::string utf16;
    if (!detail::Utf8ToUtf16Le(clearText, utf16)) throw std::invalid_argument("Encrypt: the text is not UTF-8");
    std::string text;
    AppendCipherText(detail::SaveKey(), utf16, text);
    return text;
}

std::optional<std::string> EncryptionHelper::Decrypt(std::string_view cipherText) {
    DecryptStatus ignored = DecryptStatus::Ok;
    return Decrypt(cipherText, ignored);
}

std::optional<std::string> EncryptionHelper::Decrypt(std::string_view cipherText, DecryptStatus& status) {
    std::string cipherBytes;
    if (!FromBase64(cipherText, /*spaceIsPlus=*/true, cipherBytes)) {
        status = DecryptStatus::NotBase64;
        return std::nullopt;
    }
    std::string utf16;
    if (cipherBytes.empty() || cipherBytes.size() % AesBlockSize != 0 ||
        !Decipher(detail::SaveKey(), cipherBytes, utf16)) {
        status = DecryptStatus::BadPadding;
        return std::nullopt;
    }
    std::string clearText;
    if (!detail::Utf16LeToUtf8(utf16, clearText)) {
        status = DecryptStatus::NotUtf16;
        return std::nullopt;
    }
    status = DecryptStatus::Ok;
    return clearText;
}

namespace {

// HKDF-SHA256 over the save password, salted with the save salt, for the integrity seal only.
struct SealKey {
    std::array<unsigned char, 32> Bytes{};
    ~SealKey() { OPENSSL_cleanse(Bytes.data(), Bytes.size()); }
};

constexpr std::string_view SealInfo = "ostrel-merge save integrity seal v1";

void DeriveSealKey(SealKey& key) {
    struct PkeyContextFree {
        void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
    };
    std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    std::size_t length = key.Bytes.size();
    if (!context || EVP_PKEY_derive_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_salt(context.get(), Bytes(SaveSalt), static_cast<int>(SaveSalt.size())) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_key(context.get(), Bytes(SavePassword), static_cast<int>(SavePassword.size())) <= 0 ||
        EVP_PKEY_CTX_add1_hkdf_info(context.get(), Bytes(SealInfo), static_cast<int>(SealInfo.size())) <= 0 ||
        EVP_PKEY_derive(context.get(), key.Bytes.data(), &length) <= 0 || length != key.Bytes.size()) {
        throw std::runtime_error("HKDF-SHA256 failed");
    }
}

// HMAC-SHA256 keyed once: every seal starts from a copy of the keyed context, which spares the look-up of the
// algorithm and the key schedule that a one-shot HMAC call makes each time.
struct SealMac {
    EVP_MAC* Mac = nullptr;
    EVP_MAC_CTX* Keyed = nullptr;
    SealMac() {
        SealKey key;
        DeriveSealKey(key);
        Mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        Keyed = Mac ? EVP_MAC_CTX_new(Mac) : nullptr;
        char digest[] = "SHA256";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0), OSSL_PARAM_construct_end()};
        if (!Keyed || EVP_MAC_init(Keyed, key.Bytes.data(), key.Bytes.size(), params) <= 0) {
            EVP_MAC_CTX_free(Keyed);
            EVP_MAC_free(Mac);
            throw std::runtime_error("HMAC-SHA256 failed");
        }
    }
    ~SealMac() {
        EVP_MAC_CTX_free(Keyed);
        EVP_MAC_free(Mac);
    }
    SealMac(const SealMac&) = delete;
    SealMac& operator=(const SealMac&) = delete;
};

std::array<unsigned char, 32> SealBytes(std::string_view storedValue) {
    // Derived from constants: once per process is enough.
    static const SealMac mac;
    struct ContextFree {
        void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
    };
    // The thread's own copy of the keyed context, made once. An init without a key starts it again from the
    // keyed state, where a copy per seal allocated and freed the whole context each time.
    thread_local const std::unique_ptr<EVP_MAC_CTX, ContextFree> context(EVP_MAC_CTX_dup(mac.Keyed));
    std::array<unsigned char, 32> out{};
    std::size_t length = 0;
    if (!context || EVP_MAC_init(context.get(), nullptr, 0, nullptr) <= 0 ||
        EVP_MAC_update(context.get(), Bytes(storedValue), storedValue.size()) <= 0 ||
        EVP_MAC_final(context.get(), out.data(), &length, out.size()) <= 0 || length != out.size()) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return out;
}

}  // namespace

std::string EncryptionHelper::Seal(std::string_view storedValue) {
    const auto mac = SealBytes(storedValue);
    return Base64Text(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

bool EncryptionHelper::CheckSeal(std::string_view storedValue, std::string_view seal) {
    std::string given;
    if (!FromBase64(seal, /*spaceIsPlus=*/false, given) || given.size() != 32) return false;
    const auto mac = SealBytes(storedValue);
    return CRYPTO_memcmp(mac.data(), given.data(), mac.size()) == 0;
}

namespace detail {

CipherKey::~CipherKey() {
    OPENSSL_cleanse(Key.data(), Key.size());
    OPENSSL_cleanse(Iv.data(), Iv.size());
}

CipherKey DeriveCipherKey(std::string_view password, std::string_view salt) {
    std::array<unsigned char, 48> derived{};
    static_assert(derived.size() == sizeof(CipherKey::Key) + sizeof(CipherKey::Iv));
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt),
                                     static_cast<int>(salt.size()), KeyDerivationIterations, EVP_sha1(),
                                     static_cast<int>(derived.size()), derived.data());
    if (ok != 1) {
        OPENSSL_cleanse(derived.data(), derived.size());
        throw std::runtime_error("PBKDF2-HMAC-SHA1 failed");
    }
    CipherKey key;
    std::copy_n(derived.begin(), key.Key.size(), key.Key.begin());
    std::copy_n(derived.begin() + key.Key.size(), key.Iv.size(), key.Iv.begin());
    OPENSSL_cleanse(derived.data(), derived.size());
    return key;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Text(bytes);
}

bool Base64Decode(std::string_view text, std::string& bytes) {
    return FromBase64(text, /*spaceIsPlus=*/false, bytes);
}

CipherKey DeriveSaveKey() {
    return DeriveCipherKey(SavePassword, SaveSalt);
}

namespace {
std::atomic<int> saveKeyDerivations{0};
}  // namespace

const CipherKey& SaveKey() {
    // The password and salt are the build's constants; a thousand rounds of PBKDF2 per save bought nothing.
    static const CipherKey key = [] {
        saveKeyDerivations.fetch_add(1, std::memory_order_relaxed);
        return DeriveSaveKey();
    }();
    return key;
}

int SaveKeyDerivations() {
    return saveKeyDerivations.load(std::memory_order_relaxed);
}

std::string EncryptBytes(const CipherKey& key, std::string_view bytes) {
    std::string text;
    AppendCipherText(key, bytes, text);
    return text;
}

DecryptStatus DecryptBytes(const CipherKey& key, std::string_view base64, std::string& bytes) {
    std::string cipherBytes;
    if (!FromBase64(base64, /*spaceIsPlus=*/false, cipherBytes)) {
        bytes.clear();
        return DecryptStatus::NotBase64;
    }
    return Decipher(key, cipherBytes, bytes) ? DecryptStatus::Ok : DecryptStatus::BadPadding;
}

bool Utf8ToUtf16Le(std::string_view utf8, std::string& out) {
    // No sequence makes more UTF-16 bytes than twice its UTF-8 length.
    out.resize(utf8.size() * 2);
    char* o = out.data();
    const auto* p = Bytes(utf8);
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            // A save is nearly all ASCII: eight such bytes at a time, each becoming a unit with a zero high byte.
            if constexpr (std::endian::native == std::endian::little) {
                uint64_t eight = 0;
                if (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080u) == 0)) {
                    const uint64_t units[2] = {SpreadBytes(static_cast<uint32_t>(eight)),
                                               SpreadBytes(static_cast<uint32_t>(eight >> 32))};
                    std::memcpy(o, units, sizeof units);
                    o += sizeof units;
                    p += 8;
                    continue;
                }
            }
            PutUnit(o, c);
            ++p;
            continue;
        }
        uint32_t code = 0;
        std::size_t length = 0;
        // The second byte's range shuts out overlong forms, surrogates and code points above U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < length) return false;
        if (p[1] < low || p[1] > high) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if (!IsContinuation(p[i])) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            PutUnit(o, 0xD800 | (code >> 10));
            PutUnit(o, 0xDC00 | (code & 0x3FF));
        } else {
            PutUnit(o, code);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

bool Utf16LeToUtf8(std::string_view utf16le, std::string& out) {
    if (utf16le.size() % 2 != 0) return false;
    // A unit of two bytes makes at most three UTF-8 bytes (a pair of four makes four).
    out.resize(utf16le.size() / 2 * 3);
    char* o = out.data();
    const auto* p = Bytes(utf16le);
    const auto* end = p + utf16le.size();
    while (p < end) {
        uint32_t code = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
        p += 2;
        if (code >= 0xD800 && code <= 0xDFFF) {
            if (code >= 0xDC00 || end - p < 2) return false;
            const uint32_t second = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
            if (second < 0xDC00 || second > 0xDFFF) return false;
            p += 2;
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        if (code < 0x80) {
            *o++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *o++ = static_cast<char>(0xC0 | (code >> 6));
            *o++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (code >> 12));
            *o++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (code >> 18));
            *o++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

}  // namespace detail

}  // namespace Ostrel::Utils
