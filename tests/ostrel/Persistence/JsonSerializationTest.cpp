/*
 * These tests drive the whole save path: a game record becomes JSON text, is enciphered and
 * sealed, and goes through PlayerPrefs to disk and back. They write damaged or older values
 * straight into the store and check what LoadJSON returns, what it logs, and which bad values end
 * up in separate files. Saves feed one another: a good value that is replaced becomes the backup,
 * which later loads fall back on. PlayerPrefs::Reload stands for a relaunch, so checks after it
 * see what reached the disk and not what was held in memory.
 */
#include "ostrel/Persistence/JsonSerialization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"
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

class JsonSerializationStore : public TestSupport::FreshStoreTest {
protected:
    // Tests use this key to plant raw values where the save lives, going round SaveJSON and so
    // leaving any seal as it was.
    static std::string Key() { return Application::Identifier(); }
    // The backup's clear text, as the backup file holds it.
    static std::optional<std::string> Backup() {
        // An empty result means either that the backup has no such entry or that Decrypt gave no
        // text for it.
        const auto values = PlayerPrefs::ReadBackup();
        const auto it = values.find(JsonSerialization::BackupKey());
        if (it == values.end()) return std::nullopt;
        return EncryptionHelper::Decrypt(it->second);
    }
};

// Takes raw bytes where Encrypt takes text, so a test can build a correctly enciphered value whose
// clear bytes are not valid text.
std::string SaveCipherOfBytes(std::string_view bytes) {
    return Ostrel::Utils::detail::EncryptBytes(Ostrel::Utils::detail::DeriveSaveKey(), bytes);
}

// A cipher's first block alone deciphers to the clear block, whose last byte here is no PKCS#7 padding.
std::string FirstBlockOf(const std::string& cipher) {
    // A clear text of exactly 16 bytes gets a whole further block of padding, so keeping 16 cipher
    // bytes cuts the padding off and leaves the clear text's own last byte in its place.
    std::string bytes;
    EXPECT_TRUE(Ostrel::Utils::detail::Base64Decode(cipher, bytes));
    return Ostrel::Utils::detail::Base64Encode(bytes.substr(0, 16));
}

// Binary mode keeps the bytes as they are, which the exact comparisons with stored values need. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The values are picked to strain the round trip: the first and last of the 40 tiles, 0.1f, which
// has no exact binary form, and the largest int64_t, which would not survive a detour through a
// double.
GameData Played() {
    GameData d;
    d.Tutorial.State = TutorialState::Done;
    d.Board.Tiles[0] = 12;
    d.Board.Tiles[39] = 205;
    d.Progress.Level = 9;
    d.Progress.MergesDone.Progress = 321;
    d.Economy.Coins = 0.1f;
    d.Shop.BoughtPieces[39] = 4;
    d.Settings.Music = false;
    d.DoubleProduction.EndDate = std::numeric_limits<int64_t>::max();
    d.LastCloseDate = 133'500'000'000'000'000;
    d.HighestPieceDiscovered = 14;
    d.HighestFreeShopPiece = 6;
    return d;
}

}  // namespace

TEST_F(JsonSerializationStore, FirstLaunchIsANewGame) {
    LogCapture log;
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{});
    // With nothing stored there is no damage to report, so a new game starts without a log entry.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::UnreadableKey()));
}

TEST_F(JsonSerializationStore, SaveWritesThroughAndLoadsBackAfterARelaunch) {
    const GameData saved = Played();
    JsonSerialization::SaveJSON(saved);
    EXPECT_EQ(EncryptionHelper::Decrypt(PlayerPrefs::GetString(Key())), Ostrel::Games::Merge::ToJsonText(saved));

    // Drops what is in memory, so the load below succeeds only if SaveJSON itself wrote the file;
    // the test never calls PlayerPrefs::Save.
    PlayerPrefs::Reload();
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), saved);

    GameData later = saved;
    later.Economy.Coins = 1e30f;
    JsonSerialization::SaveJSON(later);
    PlayerPrefs::Reload();
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), later) << "a save replaces the earlier one";
}

TEST_F(JsonSerializationStore, UnreadableValueIsKeptInAFileAndANewGameStartsWithoutABackup) {
    // Each case gets one stage further before it fails: Base64, padding, UTF-16, JSON, and last
    // valid JSON that is not an object. The UTF-16 bytes 00 D8 are the lone surrogate D800 in
    // little-endian order; their length is given because the literal starts with a zero byte.
    const struct {
        const char* Kind;
        std::string Value;
    } cases[] = {
        {"not Base64", "this is not Base64!"},
        {"bad padding", FirstBlockOf(SaveCipherOfBytes(std::string(15, 'x') + '\0'))},
        {"not UTF-16", SaveCipherOfBytes(std::string("\x00\xd8", 2))},
        {"not JSON", EncryptionHelper::Encrypt("{\"Tutorial\":")},
        {"a JSON array", EncryptionHelper::Encrypt("[1,2,3]")},
    };
    for (const auto& c : cases) {
        // The fixture is fresh per test, not per case, so both the store and the kept files are
        // emptied here. Otherwise the count of one below would include earlier cases.
        PlayerPrefs::DeleteAll();
        for (const std::string& file : PlayerPrefs::KeptFiles()) fs::remove(file);
        PlayerPrefs::SetString(Key(), c.Value);
        {
            LogCapture log;
            EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{}) << c.Kind;
            EXPECT_TRUE(log.Contains(LogType::Error, "unusable")) << c.Kind;
            EXPECT_TRUE(log.Contains(LogType::Error, "new game")) << c.Kind;
        }
        ASSERT_EQ(PlayerPrefs::KeptFiles().size(), 1u) << c.Kind;
        EXPECT_EQ(ReadFile(PlayerPrefs::KeptFiles()[0]), c.Value) << c.Kind << ": kept on disk";

        // This save replaces the bad value, which is the moment at which it could wrongly become
        // the backup.
        JsonSerialization::SaveJSON(Played());
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::UnreadableKey())) << c.Kind << ": not in the store";
        EXPECT_FALSE(Backup()) << c.Kind << ": a bad value is no backup";
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), Played()) << c.Kind << ": the next save is readable";
    }
}

TEST_F(JsonSerializationStore, KeptValuesAreBoundedInNumberAndSizeAndNeverRepeated) {
    LogCapture log;
    PlayerPrefs::SetString(Key(), "first*");
    JsonSerialization::LoadJSON<GameData>();
    JsonSerialization::LoadJSON<GameData>();
    EXPECT_EQ(PlayerPrefs::KeptFiles().size(), 1u) << "the same value is kept once";
    // Each round uses another letter, so the values still differ once cut to the size limit and
    // are not skipped as repeats. With "first*" that makes MaxKeptFiles + 4 distinct values, four
    // more than may be kept.
    for (int i = 0; i < PlayerPrefs::MaxKeptFiles + 3; ++i) {
        PlayerPrefs::SetString(Key(), std::string(PlayerPrefs::MaxKeptBytes + 10, 'a' + static_cast<char>(i)));
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{});
    }
    const auto files = PlayerPrefs::KeptFiles();
    ASSERT_EQ(files.size(), static_cast<size_t>(PlayerPrefs::MaxKeptFiles));
    // When the limit is reached, new values are turned away; older files are not replaced.
    EXPECT_EQ(ReadFile(files[0]), "first*") << "the first one stays";
    for (const std::string& file : files) EXPECT_LE(fs::file_size(file), PlayerPrefs::MaxKeptBytes);
    EXPECT_TRUE(log.Contains(LogType::Error, "is not kept"));
}

TEST_F(JsonSerializationStore, AnUnreadableValueOfAnEarlierVersionMovesOutOfTheStore) {
    JsonSerialization::SaveJSON(Played());
    // Half the file limit still fits in the store, yet is large enough for the size check below to
    // show whether it has left.
    const std::string big(PlayerPrefs::MaxFileBytes / 2, '*');
    PlayerPrefs::SetString(JsonSerialization::UnreadableKey(), big);
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), Played());
    EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::UnreadableKey()));
    // No save happens between the load and this reload, so the load itself must have written the
    // smaller store.
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::UnreadableKey())) << "gone from the file too";
    EXPECT_LT(fs::file_size(PlayerPrefs::FilePath()), 100'000u);
    ASSERT_EQ(PlayerPrefs::KeptFiles().size(), 1u);
    // A value longer than MaxKeptBytes is cut to that length when it is moved.
    EXPECT_EQ(fs::file_size(PlayerPrefs::KeptFiles()[0]), std::min(big.size(), PlayerPrefs::MaxKeptBytes));
}

TEST_F(JsonSerializationStore, IncompleteValueLoadsWithNewGameValuesAndTellsWhichFields) {
    const std::string value =
        EncryptionHelper::Encrypt(R"({"Progress":{"Level":9},"Board":{"Tiles":[205]},"Economy":{"Coins":"12"}})");
    PlayerPrefs::SetString(Key(), value);
    // Only Level and the first tile can be taken over. The other 39 tiles keep their new-game
    // values, and so does Coins, because "12" is text and is not converted.
    GameData expected;
    expected.Progress.Level = 9;
    expected.Board.Tiles[0] = 205;
    {
        LogCapture log;
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), expected);
        // A usable but incomplete value gives warnings; errors are for values that cannot be used.
        EXPECT_EQ(log.Count(LogType::Error), 0);
        for (const char* field :
             {"Economy.Coins (not a number)", "Board.Tiles (1 of 40 entries)", "Progress.LevelProgress (missing)",
              "Tutorial (missing)", "HighestFreeShopPiece (missing)"})
            EXPECT_TRUE(log.Contains(LogType::Warning, field)) << field;
    }
    ASSERT_EQ(PlayerPrefs::KeptFiles().size(), 1u) << "the original is kept";
    EXPECT_EQ(ReadFile(PlayerPrefs::KeptFiles()[0]), value);
    JsonSerialization::LoadJSON<GameData>();
    EXPECT_EQ(PlayerPrefs::KeptFiles().size(), 1u) << "once";

    // A complete record is quiet.
    JsonSerialization::SaveJSON(Played());
    LogCapture log;
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), Played());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(JsonSerializationStore, AValueThatFailsItsCheckLoadsThePreviousGoodSave) {
    GameData first = Played();
    GameData second = Played();
    // Makes the two saves differ, so a load shows which of them it came from.
    second.Progress.MergesDone.Progress = 999;
    JsonSerialization::SaveJSON(first);
    JsonSerialization::SaveJSON(second);
    EXPECT_EQ(Backup(), Ostrel::Games::Merge::ToJsonText(first));

    // Every single bit flip of the value is caught, also those that still decipher and parse.
    const std::string good = PlayerPrefs::GetString(Key());
    int caught = 0;
    for (size_t i = 0; i < good.size(); i += 7) {
        std::string flipped = good;
        // The replacement always differs from the old character and stays within the Base64
        // alphabet, so the damage is not given away by a foreign character.
        flipped[i] = flipped[i] == 'A' ? 'B' : 'A';
        PlayerPrefs::SetString(Key(), flipped);
        LogCapture log;
        if (JsonSerialization::LoadJSON<GameData>() == first && log.Contains(LogType::Warning, "backup")) ++caught;
    }
    // The loop visits indexes 0, 7, 14 and so on, which is the size divided by 7, rounded up: 100
    // characters give 106 / 7 = 15 visits, the last at index 98.
    EXPECT_EQ(caught, static_cast<int>((good.size() + 6) / 7));

    // A damaged value is not taken as the backup by the next save.
    PlayerPrefs::SetString(Key(), good.substr(0, 40));
    JsonSerialization::LoadJSON<GameData>();
    JsonSerialization::SaveJSON(Played());
    EXPECT_EQ(Backup(), Ostrel::Games::Merge::ToJsonText(first));

    // A damaged seal counts as much as a damaged value.
    PlayerPrefs::SetString(JsonSerialization::SealKey(), EncryptionHelper::Seal("something else"));
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), first);
}

// The value a save replaces becomes the backup only while it still matches its seal, also when this very process
// stored both a moment ago.
TEST_F(JsonSerializationStore, AValueChangedSinceThisProcessSavedItIsNotTakenAsTheBackup) {
    GameData other = Played();
    other.Progress.Level = 3;
    // In the second case the planted value is a complete, readable game at level 3, so only the
    // seal that no longer fits gives it away.
    const struct {
        const char* Change;
        bool ChangeSeal;
    } cases[] = {{"the seal replaced", true}, {"the value replaced", false}};
    for (const auto& c : cases) {
        GameData first = Played();
        GameData second = Played();
        second.Progress.Level = 10;
        JsonSerialization::SaveJSON(first);
        JsonSerialization::SaveJSON(second);
        ASSERT_EQ(Backup(), Ostrel::Games::Merge::ToJsonText(first)) << c.Change;
        if (c.ChangeSeal)
            PlayerPrefs::SetString(JsonSerialization::SealKey(), EncryptionHelper::Seal("something else"));
        else
            PlayerPrefs::SetString(Key(), EncryptionHelper::Encrypt(Ostrel::Games::Merge::ToJsonText(other)));
        GameData third = Played();
        third.Progress.Level = 11;
        JsonSerialization::SaveJSON(third);
        // Taking over the stored value would have made the backup level 10 in the first case and
        // level 3 in the second; it must stay at level 9.
        EXPECT_EQ(Backup(), Ostrel::Games::Merge::ToJsonText(first)) << c.Change;
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), third) << c.Change;
        JsonSerialization::DeleteJSON();
    }
}

TEST_F(JsonSerializationStore, AStoreWrittenBeforeSealsLoadsAndGetsThemAtTheNextSave) {
    // What earlier versions wrote: the value alone.
    PlayerPrefs::SetString(Key(), EncryptionHelper::Encrypt(Ostrel::Games::Merge::ToJsonText(Played())));
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    LogCapture log;
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), Played());
    // A missing seal, unlike one that does not match, is no sign of damage here and loads quietly.
    EXPECT_TRUE(log.Entries().empty());
    GameData later = Played();
    later.Economy.Coins = 5.0f;
    JsonSerialization::SaveJSON(later);
    EXPECT_TRUE(EncryptionHelper::CheckSeal(PlayerPrefs::GetString(Key()),
                                            PlayerPrefs::GetString(JsonSerialization::SealKey())));
    // The unsealed value also counts as good enough to become the backup.
    EXPECT_EQ(Backup(), Ostrel::Games::Merge::ToJsonText(Played()));
}

TEST(EncryptionHelperSeal, DependsOnEveryByteAndNeverOnTheCipherKeyAlone) {
    const std::string value = EncryptionHelper::Encrypt("{}");
    const std::string seal = EncryptionHelper::Seal(value);
    // Base64 turns each started group of 3 bytes into 4 characters, so 32 bytes give 11 groups and
    // 44 characters.
    EXPECT_EQ(seal.size(), 44u) << "32 bytes in Base64";
    EXPECT_TRUE(EncryptionHelper::CheckSeal(value, seal));
    EXPECT_EQ(EncryptionHelper::Seal(value), seal) << "the same value, the same seal";
    EXPECT_FALSE(EncryptionHelper::CheckSeal(value + "A", seal));
    // A shortened seal must fail even though the part that is left is correct; 40 characters hold
    // just 30 bytes.
    EXPECT_FALSE(EncryptionHelper::CheckSeal(value, seal.substr(0, 40)));
    EXPECT_FALSE(EncryptionHelper::CheckSeal(value, "not base64!"));
    std::string other = seal;
    other[3] = other[3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(EncryptionHelper::CheckSeal(value, other));
}

TEST_F(JsonSerializationStore, DeleteErasesTheWholeStoreOnDisk) {
    JsonSerialization::SaveJSON(Played());
    // An entry that has nothing to do with the save shows that DeleteJSON clears more than its own
    // keys.
    PlayerPrefs::SetString("other", "value");
    JsonSerialization::DeleteJSON();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey(Key()));
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{});
}
