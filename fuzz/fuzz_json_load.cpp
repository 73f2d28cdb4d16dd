// Any text handed to the saved-state reader: it must never crash or throw, and whatever it reads must save
// and read back as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/GameData.h"

using Ostrel::Games::Merge::GameData;
using Ostrel::Utils::JsonReadResult;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameData read;
    if (FromJsonText(text, read) != JsonReadResult::Read) return 0;

    GameData again;
    if (FromJsonText(ToJsonText(read), again) != JsonReadResult::Read || !(again == read)) __builtin_trap();
    return 0;
}
