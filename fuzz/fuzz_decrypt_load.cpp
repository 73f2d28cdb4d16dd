// The whole load path after the store: stored text -> Decrypt -> JSON -> GameData. The first byte picks
// what the rest is:
//   even: the stored text itself (exercises the Base64 and padding checks);
//   odd:  clear bytes, enciphered here with the save key first, so that the UTF-16 decoder and the JSON
//         reader behind the cipher see fuzzed input too (random stored text almost never deciphers).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/GameData.h"
#include "ostrel/Persistence/EncryptionHelper.h"

using Ostrel::Games::Merge::GameData;
using Ostrel::Utils::DecryptStatus;
using Ostrel::Utils::EncryptionHelper;
namespace detail = Ostrel::Utils::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool clearBytes = (data[0] & 1) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    static const detail::CipherKey saveKey = detail::DeriveSaveKey();
    const std::string stored = clearBytes ? detail::EncryptBytes(saveKey, rest) : std::string(rest);

    DecryptStatus status = DecryptStatus::Ok;
    const auto text = EncryptionHelper::Decrypt(stored, status);
    if (clearBytes) {
        // A cipher of ours always deciphers; only the bytes may fail to be UTF-16, and text that is
        // comes back to exactly those bytes.
        if (status != DecryptStatus::Ok && status != DecryptStatus::NotUtf16) __builtin_trap();
        std::string utf16;
        if (text && (!detail::Utf8ToUtf16Le(*text, utf16) || utf16 != rest)) __builtin_trap();
    }
    if (text) {
        GameData read;
        FromJsonText(*text, read);
    }
    return 0;
}
