/*
 * Checks moving a saved game between devices as a text code, a file or a QR picture. The plain
 * tests call SaveTransfer directly: a record is made into a code, read back, and brought up from
 * an older format. The MoveGameTest cases drive the same path through the screen, where a pasted
 * code or opened file is checked, shown in a preview, and replaces the running game only after a
 * confirmation and a restart. A code is a version prefix, the deflated JSON record and a seal over
 * both, so the helpers here build records and seals by hand to get bad ones. ReadCode answers with
 * nothing on success and with the reason as text on refusal.
 */
#include "game/SaveTransfer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ContentAssets.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Platform/Clipboard.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerFiles.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIMoveGame.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "ostrel/Persistence/SaveCode.h"
#include "tests/support/FullBoard.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Process.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Merge::GameData;
using Merge::SaveTransfer;
using Ostrel::Utils::SaveCode;
using Json = nlohmann::ordered_json;

constexpr int64_t SavedAt = 133'800'000'000'000'000;

// Pasted together as text rather than serialised, so that a test can put a broken game or date in
// the record: a saved argument of "yesterday" in quotes gives a string where a number belongs.
std::string Record(const std::string& game, const std::string& saved = std::to_string(SavedAt)) {
    return "{\"Saved\":" + saved + ",\"Game\":" + game + "}";
}

// compressBound gives the largest size the output can need. compress2 then sets size to the length
// really used, and without the resize the result would carry zero bytes at its end.
std::string Deflated(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// The code another game (another build's secret) would make of the same record.
std::string SealedElsewhere(const std::string& record) {
    // The seal is taken over the prefix as well as the data, so the version cannot be altered
    // without breaking it.
    const std::string sealed = "OM1." + Ostrel::Utils::detail::Base64UrlEncode(Deflated(record));
    const std::string key = "another game's save secret";
    // An HMAC with SHA-256 is 32 bytes long; only its first 16 go into the code. The result has
    // the right shape throughout, so the key is the one thing wrong with it.
    unsigned char mac[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(sealed.data()),
         sealed.size(), mac, &length);
    return sealed + "." + Ostrel::Utils::detail::Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), 16));
}

TEST(SaveTransfer, ACodeCarriesEveryFieldOfAFullSaveAndWhenItWasMade) {
    const GameData game = TestSupport::MidGameRecord();
    const std::string code = SaveTransfer::MakeCode(game, SavedAt);
    EXPECT_TRUE(code.starts_with("OM1.")) << code;
    // The full record has to fit the limit that reading enforces, or a player could export a game
    // that no device takes back.
    EXPECT_LE(code.size(), SaveCode::MaxLength);
    // What a player pastes may come with the page's link or blank lines around it.
    for (const std::string& pasted : {code, "\n  " + code + " \r\n", "https://example.org/game/#import=" + code}) {
        SaveTransfer::Contents contents;
        ASSERT_EQ(SaveTransfer::ReadCode(pasted, contents), std::nullopt) << pasted;
        EXPECT_EQ(contents.Game, game);
        EXPECT_EQ(contents.Saved, SavedAt);
    }
}

// A later format reads today's codes through the table of steps: here a version 2 that counts coins in halves.
TEST(SaveTransfer, AnOlderCodeIsBroughtToTheNewestFormatByEveryStepAfterIt) {
    GameData game = TestSupport::DoneRecord();
    game.Economy.Coins = 250.0f;
    const std::string v1 = SaveTransfer::MakeCode(game, SavedAt);
    // An entry names the version it starts from and edits the JSON in place to make it the next
    // version. It works on the JSON before the record becomes a GameData, so a step can handle
    // fields in their old form.
    const SaveTransfer::Migration toV2[] = {
        {1,
         [](Json& record) {
             record["Game"]["Economy"]["Coins"] = record["Game"]["Economy"]["Coins"].get<double>() * 2;
         }},
    };
    SaveTransfer::Contents contents;
    // The last argument makes 2 the newest version, so the version 1 code takes the one step: 250
    // coins become 500.
    ASSERT_EQ(SaveTransfer::ReadCode(v1, contents, toV2, 2), std::nullopt);
    EXPECT_EQ(contents.Game.Economy.Coins, 500.0f) << "the step ran once";
    EXPECT_EQ(contents.Saved, SavedAt);

    // MakeCode writes version 1 here, so the version 2 code is packed by hand from the same 250
    // coins.
    const std::string v2 = SaveCode::Pack(2, Record(Merge::ToJsonText(game)));
    ASSERT_EQ(SaveTransfer::ReadCode(v2, contents, toV2, 2), std::nullopt);
    EXPECT_EQ(contents.Game.Economy.Coins, 250.0f) << "a code of the newest version takes no step";

    // With an empty table there is no way from version 1 to 2, and the code is refused rather than
    // read as if it were new.
    EXPECT_EQ(SaveTransfer::ReadCode(v1, contents, {}, 2), "a code of version 1 can no longer be read");
}

// Gives each test an empty documents directory of its own, apart from the game's data directory.
// The import test depends on the two being separate: it wipes the data and keeps the exported
// file.
class MoveGameTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        documents = TestSupport::ScratchDir("ostrel-move-game-documents");
        std::filesystem::create_directories(documents);
        Engine::PlayerFiles::SetDocumentsDirectory(documents.string());
    }
    void TearDown() override {
        GameTest::TearDown();
        std::filesystem::remove_all(documents);
    }

    Merge::UIMoveGame& Move() const { return *Merge::Game::UIMoveGame(); }
    // The checks use ASSERT, which leaves only this helper and not the calling test. The frames
    // run after the tap give popups time to open or close before the next click.
    void Click(const std::string& path) {
        Engine::GameObject* widget = Engine::GameObject::Find(path);
        ASSERT_NE(widget, nullptr) << path;
        ASSERT_TRUE(widget->ActiveInHierarchy()) << path;
        Tap(TestSupport::WidgetScreenCentre(widget));
        Run(0.3f);
    }
    void OpenFromSettings() {
        Click("UIBoard/settingsButton");
        Click("UISettings/moveGameButton");
        ASSERT_TRUE(Move().IsOpen());
    }
    // The game asked to be launched anew, as the runners do it.
    void Restarted() {
        ASSERT_TRUE(Engine::Application::TakeRestartRequest());
        // Quit is a save point, so the checks made after a restart also show that the outgoing
        // game did not write itself over the one just put in the store.
        Quit();
        Launch();
    }
    // The raw stored text, so that comparing it catches even a rewrite that would load as an equal
    // game.
    static std::string Stored() { return Engine::PlayerPrefs::GetString(Ostrel::Utils::JsonSerialization::ValueKey()); }

    std::filesystem::path documents;
};

// A played game that any play can reach (what the game loads is brought into range), its fields set. Only boxes
// on the board, so that nothing earns while the test's frames run.
GameData Played(int level, float coins) {
    // Every third tile gets a box and the others stay empty: tile 0 gets 100, tile 3 gets 103,
    // tile 6 gets 101, tile 9 gets 104.
    GameData game = TestSupport::FullBoardRecord(level, 14, [](std::size_t i) { return i % 3 == 0 ? 100 + i % 5 : 0; });
    game.Progress.LevelProgress = 77;
    game.Progress.MergesDone = {321, 2, 1};
    game.Progress.AchievementsCTA = true;
    game.Economy.Coins = coins;
    game.Shop.BoughtPieces[3] = 5;
    game.Shop.HighestSeenPiece = 8;
    game.Settings.Music = false;
    game.HighestPieceDiscovered = 14;
    game.HighestFreeShopPiece = 6;
    return game;
}

TEST_F(MoveGameTest, EveryBadCodeIsRefusedWithItsReasonAndChangesNothing) {
    StoreState(Played(9, 5000.0f));
    Launch();
    OpenFromSettings();
    const std::string good = Move().Code();
    std::string changed = good;
    // Picks B where the character is already A, so the code differs from the good one whatever
    // stood there.
    changed[good.size() / 2] = changed[good.size() / 2] == 'A' ? 'B' : 'A';
    const std::string game = Merge::ToJsonText(Played(9, 5000.0f));
    struct Case {
        const char* what;
        std::string code;
        std::string reason;
    };
    // Codes made with SaveCode::Pack carry a valid seal, so they get past that check and reach the
    // one under test. The bomb's million spaces deflate to almost nothing: its code is short
    // enough, and only the inflated record is too big. 4294967296 is 2 to the power 32, one more
    // than 32 bits hold, and 1e300 is a number but not written as an integer.
    const Case cases[] = {
        {"cut", good.substr(0, good.size() - 30), "the code is damaged or incomplete"},
        {"one character changed", changed, "the code is damaged or incomplete"},
        {"another game's seal", SealedElsewhere(Record(game)), "the code is damaged or incomplete"},
        {"a newer version", SaveCode::Pack(2, Record(game)), "the code was made by a newer version of the game"},
        {"an inflation bomb", SaveCode::Pack(1, Record(game + std::string(1'000'000, ' '))),
         "the code holds more than a saved game"},
        {"too long", "OM1." + std::string(SaveCode::MaxLength, 'A') + ".AAAA",
         "the code is too long to be a save code"},
        {"not a code", "hello", "this is not a save code of Ostrel Merge"},
        {"a huge field", SaveCode::Pack(1, Record(R"({"Progress":{"Level":1e300}})")),
         "Progress.Level (not an integer)"},
        {"a count past its type", SaveCode::Pack(1, Record(R"({"Progress":{"Level":4294967296}})")),
         "Progress.Level (out of range)"},
        {"coins of the wrong type", SaveCode::Pack(1, Record(R"({"Economy":{"Coins":"lots"}})")),
         "Economy.Coins (not a number)"},
        {"a negative balance", SaveCode::Pack(1, Record(R"({"Economy":{"Coins":-5.0}})")), "Economy.Coins (negative)"},
        {"no game", SaveCode::Pack(1, Record("[1,2]")), "Game (not an object)"},
        {"a date of the wrong type", SaveCode::Pack(1, Record("{}", "\"yesterday\"")), "Saved (not a date)"},
        {"not JSON", SaveCode::Pack(1, "{\"Saved\":"), "the code's record is not a JSON object"},
    };
    const std::string before = Stored();
    // A restart would build another Game, so the address tells whether one happened.
    const Merge::Game* running = &TheGame();
    for (const Case& c : cases) {
        Engine::Clipboard::SetText(c.code);
        Click("UIMoveGame/pasteButton");
        EXPECT_EQ(Move().statusText->GetText(), "Not taken: " + c.reason + ".") << c.what;
        EXPECT_FALSE(Move().HasPendingImport()) << c.what;
        EXPECT_FALSE(Move().previewPanel->IsOpen()) << c.what;
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(&TheGame(), running) << "the game was not started again";
    EXPECT_FALSE(SaveTransfer::HasPrevious());
}

// One player's game moved into another's through a file; the other's game comes back once, exactly.
TEST_F(MoveGameTest, AFileImportedAfterItsPreviewReplacesTheGameAndRestoreBringsTheFirstBack) {
    const GameData exported = Played(12, 98765.0f);
    StoreState(exported);
    Launch();
    OpenFromSettings();
    // Taken from the running game and not from the seed, because loading may adjust the record and
    // the export holds what is running.
    const GameData exportedLive = Data();
    Click("UIMoveGame/saveFileButton");
    // The name depends on the clock, so it is worked out straight after the click that saved the
    // file.
    const std::string file = Merge::UIMoveGame::FileName(Engine::Clock::UtcNow());
    EXPECT_EQ(Move().statusText->GetText(), "Saved to " + (documents / file).string());
    Quit();

    // Another device: its own game, a day later.
    std::filesystem::remove_all(dataDir);
    // Makes the preferences read the emptied directory instead of keeping the first device's
    // values in memory.
    Engine::PlayerPrefs::Reload();
    const GameData own = Played(4, 321.0f);
    StoreState(own);
    Engine::Clock::AdvanceVirtual(86400.0);
    Launch();
    const GameData ownLive = Data();
    OpenFromSettings();
    EXPECT_FALSE(Move().restoreButton->GetGameObject()->ActiveInHierarchy()) << "no game was replaced yet";
    Click("UIMoveGame/openFileButton");
    ASSERT_TRUE(Move().previewPanel->IsOpen());
    // The 44 characters are the lines before the date and the word that opens it: 9 + 17 + 13 + 5.
    // 98765 coins are shown rounded as 98.77k.
    EXPECT_EQ(Move().previewText->GetText().substr(0, 44), "Level 12\nHighest piece 14\n98.77k coins\nSaved");
    EXPECT_EQ(Data(), ownLive) << "nothing changes before the player confirms";

    const int64_t beforeConfirm = Engine::Clock::UtcNow();
    Click("UIMoveGame/confirmButton");
    Restarted();
    GameData expected = exportedLive;
    // The closing date belongs to this device's run, so it is taken over from the live game before
    // comparing; the range checks below test it separately.
    expected.LastCloseDate = Data().LastCloseDate;
    EXPECT_EQ(Data(), expected) << "the day between export and import paid no offline earnings";
    // The import stamps the moment of confirming over the date in the file. Keeping the old date
    // would have made the day in between count as time away.
    EXPECT_GE(Data().LastCloseDate, beforeConfirm);
    EXPECT_LE(Data().LastCloseDate, Engine::Clock::UtcNow());

    OpenFromSettings();
    Click("UIMoveGame/restoreButton");
    Restarted();
    GameData back = ownLive;
    back.LastCloseDate = Data().LastCloseDate;
    EXPECT_EQ(Data(), back);
    EXPECT_FALSE(SaveTransfer::HasPrevious()) << "restored once";
}

// The picture as a player's camera sees it: drawn at a phone's 390 x 844 points (three pixels each), read back by
// zbar. Outside a browser the code holds the code itself; in one, the page's link with it.
TEST_F(MoveGameTest, TheDrawnQrCodeReadsBackAsTheCodeOrThePagesLink) {
    Engine::Application::SetScreen(1170, 2532);
    StoreState(Played(9, 5000.0f));
    Launch();
    for (const std::string page : {"", "https://ostrel.example/merge/"}) {
        SCOPED_TRACE(page);
        // Set before the screen is shown. With no page the picture holds the bare code, and with
        // one it holds the link that carries the code after the import mark.
        Engine::Application::SetPageAddress(page);
        Merge::Game::UIMoveGame()->Show();
        Run(0.5f);
        const std::string expected = page.empty() ? Move().Code() : page + "#import=" + Move().Code();
        EXPECT_EQ(Move().Link(), page.empty() ? "" : expected);
        Engine::OffscreenRenderer renderer(1170, 2532, App::ContentAssets());
        ASSERT_TRUE(renderer.Valid());
        renderer.Render(*world);
        const std::string file = (documents / "export.png").string();
        std::string error;
        ASSERT_TRUE(renderer.SavePng(file, error)) << error;
        // Needs the zbar tool at this path; without it the test fails. The raw option prints the
        // content without the symbol type, and the tool ends it with the line break expected
        // below.
        const TestSupport::ProcessResult read = TestSupport::RunProcess("/usr/bin/zbarimg", {"--quiet", "--raw", file});
        EXPECT_EQ(read.ExitCode, 0) << read.Stderr;
        EXPECT_EQ(read.Stdout, expected + "\n");
        Merge::Game::UIMoveGame()->Hide();
        Run(0.5f);
    }
}

}  // namespace
