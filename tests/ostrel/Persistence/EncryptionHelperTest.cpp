#include "ostrel/Persistence/EncryptionHelper.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>
#include <string>

using Ostrel::Utils::DecryptStatus;
using Ostrel::Utils::EncryptionHelper;
namespace detail = Ostrel::Utils::detail;

namespace {

// Not the build's secrets: a fixed pair whose outputs were computed with other tools (openssl kdf/enc, iconv,
// Python's hashlib), so the whole chain is checked against an independent implementation.
constexpr const char* TestPassword = "TestPassword0123456789abcdefghij";
constexpr const char* TestSalt = "TestSalt13byt";

std::string Hex(const unsigned char* data, std::size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(Digits[data[i] >> 4]);
        out.push_back(Digits[data[i] & 0xF]);
    }
    return out;
}

std::string Utf16(std::string_view utf8) {
    std::string out;
    EXPECT_TRUE(detail::Utf8ToUtf16Le(utf8, out));
    return out;
}

// Enciphers raw bytes as Encrypt would, to make values that are valid ciphers of invalid text.
std::string SaveCipherOfBytes(std::string_view bytes) {
    return detail::EncryptBytes(detail::DeriveSaveKey(), bytes);
}

const std::string Texts[] = {
    "",
    R"({"Economy":{"Coins":0.1}})",
    "Pi\xc3\xa8"
    "ce \xe2\x82\xac",                        // two- and three-byte sequences
    "\xf0\x9f\x8e\x81 and \xf4\x8f\xbf\xbf",  // surrogate pairs, up to U+10FFFF
    std::string("nul\0inside", 10),
};

}  // namespace

TEST(EncryptionHelper, MatchesAnIndependentImplementation) {
    const detail::CipherKey key = detail::DeriveCipherKey(TestPassword, TestSalt);
    EXPECT_EQ(Hex(key.Key.data(), key.Key.size()), "3ca84e7b95d79a1b2f4c2f8c41b45ceecd564675fff75c47d13248ab801620af");
    EXPECT_EQ(Hex(key.Iv.data(), key.Iv.size()), "19f7888db0adecbbf46ca7ba096831ff");

    const std::string text =
        "{\"Coins\":0.1,\"Name\":\"Pi\xc3\xa8"
        "ce \xf0\x9f\x8e\x81\"}";
    const std::string cipher =
        "vW6QMHn/f0iRODSRkXWMApLlHnBNnJfjYevLO61FCZlPzm4XaH/bIRVjq6yaT9IhATv6DXX6BeY6z7f357JdWQ==";
    EXPECT_EQ(detail::EncryptBytes(key, Utf16(text)), cipher);
    EXPECT_EQ(detail::EncryptBytes(key, ""), "ODzJ1Ohs7iJCElq2EVdJkw==");

    std::string bytes;
    ASSERT_EQ(detail::DecryptBytes(key, cipher, bytes), DecryptStatus::Ok);
    EXPECT_EQ(bytes, Utf16(text));
}

// Several thousand characters: ASCII runs of every length between the other sequences, and a cipher text longer
// than the pieces it is made in. The expected digest is of what iconv and openssl enc make of the same text.
TEST(EncryptionHelper, ALongMixedTextMatchesAnIndependentImplementation) {
    const detail::CipherKey key = detail::DeriveCipherKey(TestPassword, TestSalt);
    const char* const others[] = {"\xc3\xa8", "\xe2\x82\xac", "\xf0\x9f\x8e\x81"};
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text.append(static_cast<std::size_t>(i % 11), static_cast<char>('a' + i % 26));
        text += others[i % 3];
    }
    const std::string utf16 = Utf16(text);
    ASSERT_EQ(utf16.size(), 5038u);
    const std::string cipher = detail::EncryptBytes(key, utf16);
    ASSERT_EQ(cipher.size(), 6720u);
    unsigned char digest[32];
    ASSERT_EQ(EVP_Digest(cipher.data(), cipher.size(), digest, nullptr, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(Hex(digest, sizeof digest), "1f065b85c40a091180354dcfaaf900b32cf55b3c9e97d4eeb67e8fbc294c3e8e");

    std::string bytes;
    ASSERT_EQ(detail::DecryptBytes(key, cipher, bytes), DecryptStatus::Ok);
    EXPECT_EQ(bytes, utf16);
}

TEST(EncryptionHelper, TextComesBackAndTheSameTextEnciphersTheSame) {
    for (const std::string& text : Texts) {
        const std::string cipher = EncryptionHelper::Encrypt(text);
        EXPECT_EQ(EncryptionHelper::Encrypt(text), cipher);
        EXPECT_EQ(cipher.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(EncryptionHelper::Decrypt(cipher), text);
    }
}

TEST(EncryptionHelper, DerivesTheSaveKeyOncePerProcess) {
    // Whatever ran before in this process, from here on no save or load derives the key again.
    const std::string cipher = EncryptionHelper::Encrypt(Texts[1]);
    const int derivations = detail::SaveKeyDerivations();
    EXPECT_EQ(derivations, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(EncryptionHelper::Encrypt(Texts[1]), cipher);
        EXPECT_EQ(EncryptionHelper::Decrypt(cipher), Texts[1]);
        EXPECT_FALSE(EncryptionHelper::Decrypt("AAAAAAAAAAAAAAAAAAAAAA=="));
    }
    EXPECT_EQ(detail::SaveKeyDerivations(), derivations);

    // The kept key is the one a fresh derivation gives.
    const detail::CipherKey fresh = detail::DeriveSaveKey();
    EXPECT_EQ(fresh.Key, detail::SaveKey().Key);
    EXPECT_EQ(fresh.Iv, detail::SaveKey().Iv);
    EXPECT_EQ(detail::EncryptBytes(fresh, Utf16(Texts[1])), cipher);
}

TEST(EncryptionHelper, EmptyTextIsOnePaddedBlock) {
    const std::string cipher = EncryptionHelper::Encrypt("");
    EXPECT_EQ(cipher.size(), 24u);
    EXPECT_EQ(cipher.substr(22), "==");
}

TEST(EncryptionHelper, SpacesAreReadAsPlusSigns) {
    // Find a text whose cipher has plus signs (which text does depends on the build's key).
    for (int i = 0; i < 100; ++i) {
        const std::string text = R"({"Attempt":)" + std::to_string(i) + "}";
        std::string cipher = EncryptionHelper::Encrypt(text);
        if (cipher.find('+') == std::string::npos) continue;
        std::replace(cipher.begin(), cipher.end(), '+', ' ');
        EXPECT_EQ(EncryptionHelper::Decrypt(cipher), text);
        return;
    }
    FAIL() << "no cipher with a plus sign among 100 texts";
}

TEST(EncryptionHelper, UnreadableValuesSayWhy) {
    const std::string good = EncryptionHelper::Encrypt("{}");
    // The first block of a two-block cipher deciphers to the clear block, whose last byte is no PKCS#7 padding.
    std::string twoBlocks;
    ASSERT_TRUE(detail::Base64Decode(SaveCipherOfBytes(std::string(15, 'x') + '\0'), twoBlocks));
    const std::string badPadding = detail::Base64Encode(twoBlocks.substr(0, 16));

    const std::pair<std::string, DecryptStatus> cases[] = {
        {good, DecryptStatus::Ok},
        {good.substr(0, good.size() - 1) + "*", DecryptStatus::NotBase64},
        {good + "\n", DecryptStatus::NotBase64},
        {good.substr(1), DecryptStatus::NotBase64},
        {"QR==", DecryptStatus::NotBase64},  // the bits under the padding are not zero
        {"AB=C", DecryptStatus::NotBase64},
        {"A===", DecryptStatus::NotBase64},
        {"====", DecryptStatus::NotBase64},
        {"", DecryptStatus::BadPadding},
        {"AAAA", DecryptStatus::BadPadding},  // not a whole block
        {badPadding, DecryptStatus::BadPadding},
        {SaveCipherOfBytes(std::string("{\0}", 3)), DecryptStatus::NotUtf16},              // odd byte count
        {SaveCipherOfBytes(std::string("\x00\xd8", 2)), DecryptStatus::NotUtf16},          // lone high surrogate
        {SaveCipherOfBytes(std::string("\x00\xdc\x41\x00", 4)), DecryptStatus::NotUtf16},  // lone low surrogate
        {SaveCipherOfBytes(std::string("\x00\xd8\x41\x00", 4)), DecryptStatus::NotUtf16},  // high, then no low
    };
    for (const auto& [cipher, expected] : cases) {
        DecryptStatus status = DecryptStatus::Ok;
        const auto text = EncryptionHelper::Decrypt(cipher, status);
        EXPECT_EQ(status, expected) << cipher;
        EXPECT_EQ(text.has_value(), expected == DecryptStatus::Ok) << cipher;
    }
}

TEST(EncryptionHelper, RefusesTextThatIsNotUtf8) {
    const std::string cases[] = {
        "\x80",              // stray continuation byte
        "\xc0\xaf",          // overlong '/'
        "\xe0\x80\xaf",      // overlong, three bytes
        "\xed\xa0\x80",      // a surrogate written as UTF-8
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "ok\xe2\x82",        // cut short
        "\xff",
    };
    for (const std::string& text : cases) EXPECT_THROW(EncryptionHelper::Encrypt(text), std::invalid_argument) << text;
}

TEST(EncryptionHelper, Base64FollowsTheStandardAlphabetAndPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(detail::Base64Encode(bytes), text);
        std::string back;
        EXPECT_TRUE(detail::Base64Decode(text, back)) << text;
        EXPECT_EQ(back, bytes);
    }
    std::string ignored;
    EXPECT_FALSE(detail::Base64Decode("+/ /", ignored)) << "only Decrypt reads spaces as plus signs";
}
