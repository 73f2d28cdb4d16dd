// The whole start-up read of the saved state from the preferences store: the store file and the backup file
// themselves, the value and its seal, the backup and its seal, the fall-back to the backup, keeping unusable
// values aside, and a save and reload after it. The first byte picks how the rest is used:
//   bit 6 set: the rest is the store file's bytes as they are, and with bit 7 also set, up to its first zero
//     byte, the store file's, and after it the backup file's (the backup file's entries come from a real save);
//   else the rest holds up to three parts split by zero bytes (value, backup, seal text), and
//     bit 0: the value is enciphered here from its part (so that the JSON reader sees fuzzed text),
//     bit 1: the value gets its right seal; bit 2: the third part is its seal instead,
//     bit 3: a backup is stored; bit 4: it is enciphered here from its part; bit 5: it gets its right seal;
//     bit 7: it is stored in the store itself, as earlier versions did, instead of the backup file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "ostrel/Persistence/JsonSerialization.h"

using Engine::PlayerPrefs;
using Ostrel::Games::Merge::GameData;
using Ostrel::Utils::EncryptionHelper;
using Ostrel::Utils::JsonSerialization;
namespace detail = Ostrel::Utils::detail;
namespace fs = std::filesystem;

namespace {

std::string Cipher(std::string_view clear) {
    static const detail::CipherKey key = detail::DeriveSaveKey();
    std::string utf16;
    // Text that is UTF-8 goes in as the game writes it; other bytes go in raw (the UTF-16 check sees them).
    return detail::EncryptBytes(key, detail::Utf8ToUtf16Le(clear, utf16) ? std::string_view(utf16) : clear);
}

const fs::path& Directory() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "ostrel-fuzz-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        Engine::Log::SetMuted(true);
        Engine::Application::SetDataDirectory(pattern);
        return fs::path(pattern);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fs::path& dir = Directory();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored)) fs::remove_all(entry.path(), ignored);
    PlayerPrefs::Reload();

    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode & 64) {
        if (mode & 128) {
            const size_t cut = rest.find('\0');
            std::ofstream(PlayerPrefs::FilePath(), std::ios::binary) << rest.substr(0, cut);
            std::ofstream(PlayerPrefs::BackupFilePath(), std::ios::binary)
                << (cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1));
        } else {
            std::ofstream(PlayerPrefs::FilePath(), std::ios::binary) << rest;
        }
    } else {
        std::string_view parts[3];
        std::string_view left = rest;
        for (auto& part : parts) {
            const size_t cut = left.find('\0');
            part = left.substr(0, cut);
            left = cut == std::string_view::npos ? std::string_view() : left.substr(cut + 1);
        }
        const std::string value = (mode & 1) ? Cipher(parts[0]) : std::string(parts[0]);
        PlayerPrefs::SetString(JsonSerialization::ValueKey(), value);
        if (mode & 2)
            PlayerPrefs::SetString(JsonSerialization::SealKey(), EncryptionHelper::Seal(value));
        else if (mode & 4)
            PlayerPrefs::SetString(JsonSerialization::SealKey(), std::string(parts[2]));
        std::map<std::string, std::string> backupFile;
        if (mode & 8) {
            const std::string backup = (mode & 16) ? Cipher(parts[1]) : std::string(parts[1]);
            if (mode & 128) {
                PlayerPrefs::SetString(JsonSerialization::BackupKey(), backup);
                if (mode & 32)
                    PlayerPrefs::SetString(JsonSerialization::BackupSealKey(), EncryptionHelper::Seal(backup));
            } else {
                backupFile[JsonSerialization::BackupKey()] = backup;
                if (mode & 32) backupFile[JsonSerialization::BackupSealKey()] = EncryptionHelper::Seal(backup);
            }
        }
        if (!PlayerPrefs::Save() || !PlayerPrefs::SaveBackup(backupFile)) return 0;
        PlayerPrefs::Reload();
    }

    GameData loaded = JsonSerialization::LoadJSON<GameData>();
    // A value with its right seal that reads as a record is what loads, never the backup.
    if (!(mode & 64) && (mode & 1) && (mode & 2)) {
        GameData direct;
        Ostrel::Utils::JsonReadNotes notes;
        std::string clear(reinterpret_cast<const char*>(data + 1), std::min(rest.size(), rest.find('\0')));
        if (FromJsonText(clear, direct, notes) == Ostrel::Utils::JsonReadResult::Read && !(loaded == direct))
            __builtin_trap();
    }
    Ostrel::Games::Merge::ClampToReachable(loaded);
    // Whatever was there, what is saved now loads back as it was saved, and a damaged value then falls back to it.
    if (!JsonSerialization::SaveJSON(loaded)) return 0;
    PlayerPrefs::Reload();
    if (!(JsonSerialization::LoadJSON<GameData>() == loaded)) __builtin_trap();
    GameData later = loaded;
    later.Economy.Coins += 1.0f;
    if (!JsonSerialization::SaveJSON(later)) return 0;
    PlayerPrefs::SetString(JsonSerialization::ValueKey(), "damaged");
    if (!(JsonSerialization::LoadJSON<GameData>() == loaded) && !(loaded == later)) __builtin_trap();
    // The store file lost altogether: the backup file still holds the game before.
    PlayerPrefs::Reload();
    std::ofstream(PlayerPrefs::FilePath(), std::ios::binary | std::ios::trunc) << "lost";
    PlayerPrefs::Reload();
    if (!(JsonSerialization::LoadJSON<GameData>() == loaded) && !(loaded == later)) __builtin_trap();
    return 0;
}
