#include "ostrel/Persistence/JsonSerialization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"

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

// Each test gets its own preferences file in a fresh directory; Reload() stands for a relaunch.
class JsonSerializationStore : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        std::string pattern = (fs::temp_directory_path() / "ostrel-saved-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        Application::SetDataDirectory(directory.string());
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        PlayerPrefs::Reload();
        Application::ResetForTests();
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    static std::string Key() { return Application::Identifier(); }

    fs::path directory;
};

std::string SaveCipherOfBytes(std::string_view bytes) {
    return Ostrel::Utils::detail::EncryptBytes(Ostrel::Utils::detail::DeriveSaveKey(), bytes);
}

// A cipher's first block alone deciphers to the clear block, whose last byte here is no PKCS#7 padding.
std::string FirstBlockOf(const std::string& cipher) {
    std::string bytes;
    EXPECT_TRUE(Ostrel::Utils::detail::Base64Decode(cipher, bytes));
    return Ostrel::Utils::detail::Base64Encode(bytes.substr(0, 16));
}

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
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::UnreadableKey()));
}

TEST_F(JsonSerializationStore, SaveWritesThroughAndLoadsBackAfterARelaunch) {
    const GameData saved = Played();
    JsonSerialization::SaveJSON(saved);
    EXPECT_EQ(EncryptionHelper::Decrypt(PlayerPrefs::GetString(Key())), Ostrel::Games::Merge::ToJsonText(saved));

    PlayerPrefs::Reload();
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), saved);

    GameData later = saved;
    later.Economy.Coins = 1e30f;
    JsonSerialization::SaveJSON(later);
    PlayerPrefs::Reload();
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), later) << "a save replaces the earlier one";
}

TEST_F(JsonSerializationStore, UnreadableValueIsKeptAndANewGameStarts) {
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
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(Key(), c.Value);
        {
            LogCapture log;
            EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{}) << c.Kind;
            EXPECT_EQ(log.Count(LogType::Error), 1) << c.Kind;
            EXPECT_TRUE(log.Contains(LogType::Error, JsonSerialization::UnreadableKey())) << c.Kind;
        }
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString(JsonSerialization::UnreadableKey()), c.Value) << c.Kind << ": kept on disk";

        JsonSerialization::SaveJSON(Played());
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString(JsonSerialization::UnreadableKey()), c.Value) << c.Kind << ": a save keeps it";
        EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), Played()) << c.Kind << ": the next save is readable";
    }
}

TEST_F(JsonSerializationStore, TheFirstUnreadableValueStaysKept) {
    PlayerPrefs::SetString(Key(), "first*");
    LogCapture log;
    JsonSerialization::LoadJSON<GameData>();
    PlayerPrefs::SetString(Key(), "second*");
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{});
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_EQ(PlayerPrefs::GetString(JsonSerialization::UnreadableKey()), "first*");
}

TEST_F(JsonSerializationStore, IncompleteValueLoadsWithNewGameValuesAndIsNoError) {
    PlayerPrefs::SetString(Key(), EncryptionHelper::Encrypt(R"({"Progress":{"Level":9},"Board":{"Tiles":[205]}})"));
    LogCapture log;
    GameData expected;
    expected.Progress.Level = 9;
    expected.Board.Tiles[0] = 205;
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), expected);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(JsonSerialization::UnreadableKey()));
}

TEST_F(JsonSerializationStore, DeleteErasesTheWholeStoreOnDisk) {
    JsonSerialization::SaveJSON(Played());
    PlayerPrefs::SetString("other", "value");
    JsonSerialization::DeleteJSON();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey(Key()));
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
    EXPECT_EQ(JsonSerialization::LoadJSON<GameData>(), GameData{});
}
