// Small damage to the store file never costs a good save: every kind below ends in the last saved game or its
// backup, never in a new game while either is intact.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "tests/support/FreshStoreTest.h"

using Engine::Application;
using Engine::LogCapture;
using Engine::LogType;
using Engine::PlayerPrefs;
using Ostrel::Games::Merge::GameData;
using Ostrel::Games::Merge::TutorialState;
using Ostrel::Utils::EncryptionHelper;
using Ostrel::Utils::JsonSerialization;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the contents have left its buffer
// before the next Reload reads the file.
void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// The merge count goes into two fields, so two games differ in both. Near 1.3e17 a double holds
// only multiples of 16, so the date of Game(100) would come back 4 short if it passed through one
// on its way.
GameData Game(int merges) {
    GameData d;
    d.Tutorial.State = TutorialState::Done;
    d.Board.Tiles[3] = 17;
    d.Progress.Level = 12;
    d.Progress.MergesDone.Progress = merges;
    d.Economy.Coins = 1234.5f;
    d.LastCloseDate = 133'500'000'000'000'000 + merges;
    return d;
}

// The strict reading of the build before this one: header with the exact count, every line a tab-separated,
// escaped entry, and a final newline. A store we write must pass it.
bool ReadsInTheOlderBuild(const std::string& text, std::map<std::string, std::string>& values) {
    if (text.empty() || text.back() != '\n') return false;
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::string prefix = "OstrelPlayerPrefs 1 ";
    if (lines[0].rfind(prefix, 0) != 0 || lines[0].substr(prefix.size()) != std::to_string(lines.size() - 1))
        return false;
    for (size_t n = 1; n < lines.size(); ++n) {
        const size_t tab = lines[n].find('\t');
        if (tab == std::string::npos) return false;
        for (const char c : lines[n])
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
        // The saved game's entries hold no escapes (Base64 and plain names).
        if (!values.emplace(lines[n].substr(0, tab), lines[n].substr(tab + 1)).second) return false;
    }
    return true;
}

// Fixture that starts from two saved games, first in the backup file and second in the store file,
// so a load shows by its merge count which file it came from. A test damages the files on disk and
// calls Reload before it loads, as edits to a file don't reach the entries already in memory.
class SavedStateDamage : public TestSupport::FreshStoreTest {
protected:
    // The backup (first) and the last save (second) on disk, as after two saves.
    void SaveTwo() {
        ASSERT_TRUE(JsonSerialization::SaveJSON(first));
        ASSERT_TRUE(JsonSerialization::SaveJSON(second));
        PlayerPrefs::Reload();
    }
    static fs::path Store() { return PlayerPrefs::FilePath(); }
    static fs::path BackupFile() { return PlayerPrefs::BackupFilePath(); }
    // Using remove_all also takes a folder left by an earlier case. The Reload then empties the
    // entries in memory, so the next SaveTwo starts from nothing and doesn't take an old game as
    // its backup.
    void ClearDirectory() {
        for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
        PlayerPrefs::Reload();
    }

    const GameData first = Game(100);
    const GameData second = Game(200);
};

// Edits of the store file's text; the line of the saved value and of its seal are found by their keys.
struct Damage {
    const char* Kind;
    std::function<void(const fs::path& file)> Apply;
    // Counts for damage to the store file only; when the backup file is damaged, the last save is
    // expected in each case.
    bool LastSaveIntact;  // true: the last save loads; false: its backup does
};

// Changes the first match only. For " 2\n" that is the end of the header line, which comes before
// the entries. Text that is not found fails the test, and the guard keeps replace from throwing on
// npos.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

std::string Edit(const fs::path& file, const std::function<std::string(std::string)>& edit) {
    const std::string text = edit(ReadFile(file));
    WriteFile(file, text);
    return text;
}

// The keys of the damaged file's value and seal: the saved game's, or its backup's in the backup file.
bool damagingBackupFile = false;
std::string ValueKeyOfFile() {
    return damagingBackupFile ? JsonSerialization::BackupKey() : JsonSerialization::ValueKey();
}
std::string ValueLineStart() {
    return ValueKeyOfFile() + "\t";
}
std::string SealLineStart() {
    return (damagingBackupFile ? JsonSerialization::BackupSealKey() : JsonSerialization::SealKey()) + "\t";
}

std::string ToCrlf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string CutTo(const std::string& text, double fraction) {
    return text.substr(0, static_cast<size_t>(static_cast<double>(text.size()) * fraction));
}

// Changes one character a little way into the line that starts with start.
std::string DamageLine(std::string text, const std::string& start, char with, size_t into = 10) {
    // The newline in front ties the match to the start of a line, which works for each entry
    // because the header line comes first. With the newline at 20, a start of 4 characters and
    // into 10, the character at 20 + 1 + 4 + 10 = 35 changes. The rest of the line must be longer
    // than into.
    const size_t at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos);
    text[at + 1 + start.size() + into] = with;
    return text;
}

std::string RemoveLine(std::string text, const std::string& start) {
    const size_t at = text.find("\n" + start);
    // Erases from the line's first character through its own newline: with newlines at 20 and 50
    // that is 30 characters from 21, so the lines around it stay whole.
    const size_t end = text.find('\n', at + 1);
    return text.erase(at + 1, end - at);
}

// Returns the line with its newline, ready to append. The row that doubles the value line puts a
// newline in front so that DamageLine can find the line, and takes it off again with substr(1).
std::string LineOf(const std::string& text, const std::string& start) {
    const size_t at = text.find("\n" + start) + 1;
    return text.substr(at, text.find('\n', at) - at + 1);
}

const std::vector<Damage>& Damages() {
    using S = std::string;
    static const std::vector<Damage> damages = {
        {"no final newline",
         [](const fs::path& f) {
             Edit(f, [](S t) {
                 t.pop_back();
                 return t;
             });
         },
         true},
        {"one extra blank line at the end", [](const fs::path& f) { Edit(f, [](S t) { return t + "\n"; }); }, true},
        {"several blank lines at the end", [](const fs::path& f) { Edit(f, [](S t) { return t + "\n\n\n"; }); }, true},
        {"CRLF line endings", [](const fs::path& f) { Edit(f, ToCrlf); }, true},
        {"CRLF without the final newline",
         [](const fs::path& f) {
             Edit(f, [](S t) {
                 t = ToCrlf(t);
                 t.resize(t.size() - 2);
                 return t;
             });
         },
         true},
        {"a lone CR at the end",
         [](const fs::path& f) {
             Edit(f, [](S t) {
                 t.back() = '\r';
                 return t;
             });
         },
         true},
        {"an invalid escape in the value",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, ValueLineStart(), '\\'); }); }, false},
        {"a raw control byte in the value",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, ValueLineStart(), '\x01'); }); }, false},
        {"a zero byte in the value",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, ValueLineStart(), '\0'); }); }, false},
        {"an invalid escape in the seal",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, SealLineStart(), '\\', 3); }); }, true},
        {"a raw control byte in the seal",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, SealLineStart(), '\x02', 3); }); }, true},
        {"one changed character in the value",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, ValueLineStart(), '!', 50); }); }, false},
        {"one changed character in the seal",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, SealLineStart(), '!', 5); }); }, false},
        {"a line break inside the value",
         [](const fs::path& f) { Edit(f, [](S t) { return DamageLine(t, ValueLineStart(), '\n', 30); }); }, false},
        {"cut to 25 %", [](const fs::path& f) { Edit(f, [](S t) { return CutTo(t, 0.25); }); }, false},
        {"cut to 50 %", [](const fs::path& f) { Edit(f, [](S t) { return CutTo(t, 0.50); }); }, false},
        {"cut to 75 %", [](const fs::path& f) { Edit(f, [](S t) { return CutTo(t, 0.75); }); }, false},
        {"cut to 90 %", [](const fs::path& f) { Edit(f, [](S t) { return CutTo(t, 0.90); }); }, false},
        {"cut to 99 %", [](const fs::path& f) { Edit(f, [](S t) { return CutTo(t, 0.99); }); }, false},
        {"cut at the last line boundary",
         [](const fs::path& f) {
             Edit(f, [](S t) {
                 t.pop_back();
                 return t.substr(0, t.rfind('\n') + 1);
             });
         },
         true},
        {"cut after the header", [](const fs::path& f) { Edit(f, [](S t) { return t.substr(0, t.find('\n') + 1); }); },
         false},
        {"cut inside the header", [](const fs::path& f) { Edit(f, [](S t) { return t.substr(0, 7); }); }, false},
        {"emptied", [](const fs::path& f) { WriteFile(f, ""); }, false},
        {"a damaged header",
         [](const fs::path& f) {
             Edit(f, [](S t) {
                 t[2] = 'X';
                 return t;
             });
         },
         true},
        {"a header counting more entries",
         [](const fs::path& f) { Edit(f, [](S t) { return Replace(t, " 2\n", " 9\n"); }); }, true},
        {"a header counting fewer entries",
         [](const fs::path& f) { Edit(f, [](S t) { return Replace(t, " 2\n", " 1\n"); }); }, true},
        {"a header of an unknown version",
         [](const fs::path& f) { Edit(f, [](S t) { return Replace(t, "Prefs 1 ", "Prefs 7 "); }); }, false},
        {"the value line without its tab",
         [](const fs::path& f) { Edit(f, [](S t) { return Replace(t, ValueLineStart(), ValueKeyOfFile() + " "); }); },
         false},
        {"the value line twice, one changed",
         [](const fs::path& f) {
             Edit(f, [](S t) {
                 return t + DamageLine("\n" + LineOf(t, ValueLineStart()), ValueLineStart(), 'Q', 40).substr(1);
             });
         },
         false},
        {"the key of the value damaged",
         [](const fs::path& f) {
             Edit(f, [](S t) { return Replace(t, "\n" + ValueLineStart(), "\nX" + ValueLineStart().substr(1)); });
         },
         false},
        {"the value line gone", [](const fs::path& f) { Edit(f, [](S t) { return RemoveLine(t, ValueLineStart()); }); },
         false},
        {"the seal line gone", [](const fs::path& f) { Edit(f, [](S t) { return RemoveLine(t, SealLineStart()); }); },
         true},
        {"zeros over the middle",
         [](const fs::path& f) {
             Edit(f, [](S t) {
                 for (size_t i = t.size() / 3; i < t.size() / 3 + 64; ++i) t[i] = '\0';
                 return t;
             });
         },
         false},
        {"garbage appended", [](const fs::path& f) { Edit(f, [](S t) { return t + "\x7f\x01garbage"; }); }, true},
        {"a foreign line appended", [](const fs::path& f) { Edit(f, [](S t) { return t + "not an entry\n"; }); }, true},
        {"replaced by garbage", [](const fs::path& f) { WriteFile(f, std::string(300, '\xff')); }, false},
        {"deleted", [](const fs::path& f) { fs::remove(f); }, false},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         false},
        {"a FIFO in its place",
         [](const fs::path& f) {
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         false},
        {"grown past the size cap",
         [](const fs::path& f) { Edit(f, [](S t) { return t + std::string(PlayerPrefs::MaxFileBytes, '\n'); }); },
         false},
    };
    return damages;
}

TEST_F(SavedStateDamage, EachKindOfDamageToTheStoreLoadsTheLastSaveOrItsBackup) {
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.Kind);
        ClearDirectory();
        SaveTwo();
        d.Apply(Store());
        PlayerPrefs::Reload();
        GameData loaded;
        {
            LogCapture log;
            loaded = JsonSerialization::LoadJSON<GameData>();
            EXPECT_FALSE(log.Contains(LogType::Error, "starting a new game"));
        }
        EXPECT_EQ(loaded, d.LastSaveIntact ? second : first);
        // The game goes on from there, and its next saves load back, whatever was left on disk.
        GameData later = loaded;
        later.Economy.Coins += 1.0f;
        fs::remove_all(Store().string() + ".corrupt-1");  // a folder or FIFO moved aside
        ASSERT_TRUE(JsonSerialization::SaveJSON(later));
        PlayerPrefs::Reload();
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), later);
        // And the store as it is now written still reads in the build before this one.
        std::map<std::string, std::string> older;
        EXPECT_TRUE(ReadsInTheOlderBuild(ReadFile(Store()), older));
        // The strict reader also accepts a file with a header and no entries, so the saved value
        // is looked up by its key as well.
        EXPECT_TRUE(older.count(JsonSerialization::ValueKey()));
    }
}

TEST_F(SavedStateDamage, DamageToTheBackupFileNeverCostsTheLastSave) {
    damagingBackupFile = true;
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.Kind);
        ClearDirectory();
        SaveTwo();
        d.Apply(BackupFile());
        PlayerPrefs::Reload();
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), second);
    }
    // Tests that run later in the same process need the store's keys again. An ASSERT placed
    // directly in this body would return before this line.
    damagingBackupFile = false;
}

TEST_F(SavedStateDamage, BothFilesDamagedIsTheOnlyWayToANewGame) {
    SaveTwo();
    WriteFile(Store(), "garbage");
    WriteFile(BackupFile(), "garbage");
    PlayerPrefs::Reload();
    LogCapture log;
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{});
    EXPECT_TRUE(log.Contains(LogType::Error, Store().string() + " cannot be parsed"));
    EXPECT_TRUE(log.Contains(LogType::Error, BackupFile().string() + " cannot be parsed"));
}

TEST_F(SavedStateDamage, AMissingValueLoadsTheBackupWhichOnlyAPlayedGameReplaces) {
    SaveTwo();
    // Removes value and seal but leaves a valid store file, so the load meets a missing entry and
    // not an unreadable one.
    PlayerPrefs::DeleteKey(JsonSerialization::ValueKey());
    PlayerPrefs::DeleteKey(JsonSerialization::SealKey());
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    {
        LogCapture log;
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), first);
        EXPECT_TRUE(log.Contains(LogType::Warning, "own entry is missing"));
    }
    // The first save after it leaves the backup as it is; the one after makes that save the backup.
    const std::string backupBefore = ReadFile(BackupFile());
    GameData played = first;
    played.Economy.Coins = 7.0f;
    ASSERT_TRUE(JsonSerialization::SaveJSON(played));
    // The store held no value for this save to pass on, so the backup file stays the same byte for
    // byte.
    EXPECT_EQ(ReadFile(BackupFile()), backupBefore);
    GameData later = played;
    later.Economy.Coins = 8.0f;
    ASSERT_TRUE(JsonSerialization::SaveJSON(later));
    PlayerPrefs::DeleteKey(JsonSerialization::ValueKey());
    // The value was deleted in memory only, without Save or Reload. The load has to use the
    // backup, which now holds played and not first.
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), played);
}

// The values the store holds in turn, made from the saved value and its clear text.
using Values = std::function<std::vector<std::string>(const std::string& value, const std::string& text)>;

// Damage past the seal: its line lost, the value still deciphers and parses, but as something else than was saved.
// The last case is no damage: a seal that matches says the game wrote the value so.
struct ReadableDamage {
    const char* Kind;
    Values Make;
    bool FromBackup;      // false: the value itself loads, with new-game values for the fields it lacks
    bool Sealed = false;  // the value keeps a seal that matches it: the game wrote it so
};

// The clear text with one edit, enciphered again.
Values TextEdit(std::string what, std::string with) {
    return [=](const std::string&, const std::string& text) {
        return std::vector<std::string>{EncryptionHelper::Encrypt(Replace(text, what, with))};
    };
}

// The cipher text with one bit flipped, for each of its bytes.
std::vector<std::string> EveryByteFlipped(const std::string& value, const std::string&) {
    std::string bytes;
    EXPECT_TRUE(Ostrel::Utils::detail::Base64Decode(value, bytes));
    std::vector<std::string> values;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string flipped = bytes;
        flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
        values.push_back(Ostrel::Utils::detail::Base64Encode(flipped));
    }
    return values;
}

const std::vector<ReadableDamage>& ReadableDamages() {
    static const std::vector<ReadableDamage> damages = {
        {"one bit of the cipher text flipped, at every byte", EveryByteFlipped, true},
        {"a letter of the level's key changed", TextEdit("\"Level\":", "\"Lovel\":"), true},
        {"a letter of a nested key changed", TextEdit("\"Coins\":", "\"Coims\":"), true},
        {"a number turned into text", TextEdit("\"Level\":12", "\"Level\":\"12\""), true},
        {"a count past its type's range", TextEdit("\"Level\":12", "\"Level\":1e30"), true},
        {"a record turned into a number", TextEdit("{\"State\":6}", "6"), true},
        {"an earlier version's value, without the last field", TextEdit(",\"HighestFreeShopPiece\":1}", "}"), false},
        {"an earlier version's value, without a nested field", TextEdit(",\"AchievementsCTA\":false", ""), false},
        {"a later version's value, with a field more",
         TextEdit("\"LastCloseDate\":", "\"Pets\":[1,2],\"LastCloseDate\":"), false},
        {"a number as text in a value whose seal matches", TextEdit("\"Level\":12", "\"Level\":\"12\""), false, true},
    };
    return damages;
}

TEST_F(SavedStateDamage, AValueThatReadsOnlyWithDamageLosesToAnIntactBackupAndAnEarlierVersionsValueLoads) {
    SaveTwo();
    const std::string value = PlayerPrefs::GetString(JsonSerialization::ValueKey());
    const std::string text = Ostrel::Games::Merge::ToJsonText(second);
    for (const ReadableDamage& d : ReadableDamages()) {
        SCOPED_TRACE(d.Kind);
        const std::vector<std::string> values = d.Make(value, text);
        int wrong = 0;
        for (size_t n = 0; n < values.size(); ++n) {
            PlayerPrefs::Reload();
            PlayerPrefs::SetString(JsonSerialization::ValueKey(), values[n]);
            if (d.Sealed)
                PlayerPrefs::SetString(JsonSerialization::SealKey(), EncryptionHelper::Seal(values[n]));
            else
                PlayerPrefs::DeleteKey(JsonSerialization::SealKey());
            GameData expected = first;
            if (!d.FromBackup) {
                Ostrel::Utils::JsonReadNotes notes;
                ASSERT_EQ(FromJsonText(*EncryptionHelper::Decrypt(values[n]), expected, notes),
                          Ostrel::Utils::JsonReadResult::Read);
                ASSERT_NE(expected, first);
            }
            LogCapture log;
            if (JsonSerialization::LoadJSON<GameData>() != expected) ++wrong;
            if (n > 0 || !d.FromBackup) continue;
            // The next save keeps the intact backup: the damaged value never takes its place.
            GameData later = first;
            later.Economy.Coins += 1.0f;
            ASSERT_TRUE(JsonSerialization::SaveJSON(later));
            EXPECT_EQ(EncryptionHelper::Decrypt(PlayerPrefs::ReadBackup().at(JsonSerialization::BackupKey())),
                      Ostrel::Games::Merge::ToJsonText(first));
            ClearDirectory();
            SaveTwo();
        }
        EXPECT_EQ(wrong, 0) << "of " << values.size() << " values";
    }
}

TEST_F(SavedStateDamage, AStoreOfTheEarlierLayoutLoadsAndItsBackupMovesToTheBackupFile) {
    // What the build before this one wrote: value, seal, backup and its seal, all in the store file.
    const std::string firstValue = EncryptionHelper::Encrypt(Ostrel::Games::Merge::ToJsonText(first));
    const std::string secondValue = EncryptionHelper::Encrypt(Ostrel::Games::Merge::ToJsonText(second));
    PlayerPrefs::SetString(JsonSerialization::ValueKey(), secondValue);
    PlayerPrefs::SetString(JsonSerialization::SealKey(), EncryptionHelper::Seal(secondValue));
    PlayerPrefs::SetString(JsonSerialization::BackupKey(), firstValue);
    PlayerPrefs::SetString(JsonSerialization::BackupSealKey(), EncryptionHelper::Seal(firstValue));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), second);
    // Its value damaged, its own backup loads.
    PlayerPrefs::SetString(JsonSerialization::ValueKey(), "damaged");
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), first);

    // The next save moves that backup out of the store into the backup file.
    ASSERT_TRUE(JsonSerialization::SaveJSON(first));
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::BackupKey()));
    EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::BackupSealKey()));
    EXPECT_EQ(PlayerPrefs::ReadBackup().at(JsonSerialization::BackupKey()), firstValue);
    // And the store left behind loads in the earlier build as the game it holds.
    std::map<std::string, std::string> older;
    ASSERT_TRUE(ReadsInTheOlderBuild(ReadFile(Store()), older));
    EXPECT_EQ(EncryptionHelper::Decrypt(older.at(JsonSerialization::ValueKey())),
              Ostrel::Games::Merge::ToJsonText(first));
}

}  // namespace
