/*
 * Checks when the game writes its state and that a stored state comes back the same. The tests run
 * game time past the thirty-second autosave and look at two things: the log lines, which count the
 * attempts, and the state read back from the store, which shows what got through. Failing writes
 * are brought about by a limit on file size.
 */
#include <gtest/gtest.h>


#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Game.h"
#include "game/Tile.h"
#include "game/UI/UIInfoPopup.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class SaveTest : public TestSupport::GameTest {
protected:
    static bool Stored() { return Engine::PlayerPrefs::HasKey(Engine::Application::Identifier()); }
    static Merge::GameData StoredState() { return Ostrel::Utils::JsonSerialization::LoadJSON<Merge::GameData>(); }
    // Counts attempts, not successes: a save that fails logs this line as well.
    static int Saves(const Engine::LogCapture& log) {
        int n = 0;
        for (const auto& e : log.Entries()) n += e.Message == "Saving Data..." ? 1 : 0;
        return n;
    }
};

TEST_F(SaveTest, AGameInItsTutorialNeverWritesTheStore) {
    Engine::LogCapture log;
    Launch();
    Run(31.0f);
    Quit();
    EXPECT_FALSE(Stored());
    EXPECT_EQ(Saves(log), 0);
}

TEST_F(SaveTest, AFinishedTutorialAutosavesEveryThirtySeconds) {
    StoreState(DoneState());
    Launch();
    Engine::LogCapture log;
    Run(29.0f);
    EXPECT_EQ(Saves(log), 0);
    EXPECT_EQ(StoredState().LastCloseDate, 0);

    // 30.5 seconds in all, just past the first autosave; 30 more pass the second, due at 60.
    Run(1.5f);
    EXPECT_EQ(Saves(log), 1);
    const int64_t saved = StoredState().LastCloseDate;
    EXPECT_GT(saved, Engine::Clock::UtcNow() - 2 * Engine::Clock::TicksPerSecond);
    EXPECT_LE(saved, Engine::Clock::UtcNow());

    Run(30.0f);
    EXPECT_EQ(Saves(log), 2);
}

TEST_F(SaveTest, QuitAndRelaunchRestoresTheSameGame) {
    // A code below 100 is a piece of that level. Above it, the hundreds give the kind of box and
    // the rest its level: 205 is a SHOP box, 303 a box holding level 3.
    Merge::GameData state = DoneState({{12, 7}, {16, 1}, {17, 101}, {18, 205}, {21, 303}, {22, 39}}, 3);
    state.Economy.Coins = 1234.5f;
    state.Progress.LevelProgress = 17;
    state.HighestPieceDiscovered = 8;
    StoreState(state);
    Launch();
    Run(3.0f);  // a production or two changes the balance
    // A box still falling is kept as resting.
    Merge::Box* falling = TheBoard().SpawnBoxInTile(23);
    ASSERT_FALSE(falling->CanBeOpened());

    const std::array<int16_t, 40> tiles = Tiles();
    EXPECT_EQ(tiles[23], 101);
    Merge::GameData before = Data();
    Quit();
    // Relaunched at the moment of the quit, nothing is due for time away.
    LaunchHoldingClock();

    EXPECT_EQ(Tiles(), tiles);
    Merge::GameData after = Data();
    // The quit stamps a new closing date, so that field is levelled before the whole states are
    // compared.
    after.LastCloseDate = before.LastCloseDate;
    EXPECT_EQ(after, before);
    EXPECT_FLOAT_EQ(Data().Economy.Coins, before.Economy.Coins);
    EXPECT_NE(Data().Economy.Coins, 1234.5f);
    EXPECT_TRUE(TheBoard().GetTile(23)->Box()->CanBeOpened());
    EXPECT_EQ(TheBoard().GetTile(18)->Box()->Type(), Merge::Box::Types::SHOP);
    EXPECT_EQ(TheBoard().GetTile(21)->Box()->PieceLevel(), 3);
}

using TestSupport::FileSizeLimit;

TEST_F(SaveTest, AFailedSaveIsRetriedAndThePlayerToldOnceUntilOneSucceeds) {
    StoreState(DoneState({{16, 5}}));
    Launch();
    auto popupShown = [] { return Merge::Game::UIInfoPopup()->GetGameObject()->ActiveInHierarchy(); };
    Engine::LogCapture log;
    {
        // Writes hit the limit for as long as this object lives; the end of the scope lifts it.
        const FileSizeLimit full(256);
        Run(31.0f);
        EXPECT_EQ(Saves(log), 1);
        EXPECT_TRUE(popupShown()) << "the player is told";
        EXPECT_TRUE(TheGame().SaveFailureShown());
        // Hidden here so that a second showing would be noticed. Saves fall due at 30, 60, 90 and
        // 120 seconds, and are checked at 31, 62, 92 and 122.
        Merge::Game::UIInfoPopup()->Hide();
        Run(1.0f);
        Run(30.0f);
        EXPECT_EQ(Saves(log), 2) << "tried again at the next autosave";
        EXPECT_FALSE(popupShown()) << "but told only once";
    }
    Run(30.0f);
    EXPECT_EQ(Saves(log), 3);
    EXPECT_FALSE(TheGame().SaveFailureShown());
    EXPECT_EQ(StoredState().Board.Tiles[16], 5) << "the retry got through";
    {
        const FileSizeLimit full(256);
        Run(30.0f);
        EXPECT_TRUE(popupShown()) << "a new failure after a success is told again";
    }
}

}  // namespace
