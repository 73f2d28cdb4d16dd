/*
 * Checks when the game writes its state to the store and what a later launch gets back from it.
 * The tests seed the store with StoreState, call Launch, let game time pass with Run, and then
 * compare the live record, the stored record and the number of save messages in the log. Seeding
 * has to come before Launch, which loads the record. A log capture is opened at the point from
 * which saves should count. The timings rest on a thirty second autosave interval and, where it is
 * set, a shorter delay after a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Game.h"
#include "game/Shop.h"
#include "game/Tile.h"
#include "game/TutorialController.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UISettings.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class SaveTest : public TestSupport::GameTest {
protected:
    static bool Stored() { return Engine::PlayerPrefs::HasKey(Engine::Application::Identifier()); }
    static Merge::GameData StoredState() { return Ostrel::Utils::JsonSerialization::LoadJSON<Merge::GameData>(); }
    // Counts attempts, not successes: a save whose write fails logs the message too, and the
    // failed-save test relies on that. The match is on the whole text, so a reworded message would
    // turn the counts to zero.
    static int Saves(const Engine::LogCapture& log) {
        int n = 0;
        for (const auto& e : log.Entries()) n += e.Message == "Saving Data..." ? 1 : 0;
        return n;
    }
};

TEST_F(SaveTest, AGameInItsTutorialNeverWritesTheStore) {
    Engine::LogCapture log;
    Launch();
    // One second past the autosave interval; together with the Quit below, both usual save points
    // are passed.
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
    // Still the seeded record: the first save is what stamps a date.
    EXPECT_EQ(StoredState().LastCloseDate, 0);

    // 29 + 1.5 = 30.5 seconds, just past the first interval. The save is then at most about half a
    // second old, which the two second window below allows for.
    Run(1.5f);
    EXPECT_EQ(Saves(log), 1);
    const int64_t saved = StoredState().LastCloseDate;
    EXPECT_GT(saved, Engine::Clock::UtcNow() - 2 * Engine::Clock::TicksPerSecond);
    EXPECT_LE(saved, Engine::Clock::UtcNow());

    Run(30.0f);
    EXPECT_EQ(Saves(log), 2);
}

TEST_F(SaveTest, QuitAndRelaunchRestoresTheSameGame) {
    // Each pair is a tile index and its value. Values below 100 are pieces by level; from 100 on
    // they are boxes, with the kind in the hundreds and the piece level in the rest: 205 is a shop
    // box, 303 a box holding a level 3 piece.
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
    // Quitting stamps a new date, so it is levelled out here and the comparison covers the other
    // fields.
    after.LastCloseDate = before.LastCloseDate;
    EXPECT_EQ(after, before);
    EXPECT_FLOAT_EQ(Data().Economy.Coins, before.Economy.Coins);
    // The balance moved away from the seeded one, so what came back is the state saved at quit and
    // not the seed.
    EXPECT_NE(Data().Economy.Coins, 1234.5f);
    EXPECT_TRUE(TheBoard().GetTile(23)->Box()->CanBeOpened());
    EXPECT_EQ(TheBoard().GetTile(18)->Box()->Type(), Merge::Box::Types::SHOP);
    EXPECT_EQ(TheBoard().GetTile(21)->Box()->PieceLevel(), 3);
}

// A platform that loses what is not saved when it ends (the web page) saves soon after each change the player
// would miss; elsewhere those changes wait for the usual save points.
TEST_F(SaveTest, ChangesThePlayerWouldMissAreSavedWithinTheChangeDelayWhereThePlatformAsks) {
    // Each case makes one change in the running game and then looks for it in the stored record,
    // not in the live one.
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<bool(const Merge::GameData&)> kept;
        bool inTutorial = false;  // a new game, which has stored nothing yet
    } cases[] = {
        {"a merge", [this] { Drag(16, 17); },
         [](const Merge::GameData& d) { return d.Board.Tiles[17] == 4 && d.Board.Tiles[16] == 0; }},
        {"a box opened", [this] { Tap(TileScreen(18)); },
         [](const Merge::GameData& d) { return d.Board.Tiles[18] == 1; }},
        {"a purchase", [] { Merge::Game::Shop().Buy(1); },
         [](const Merge::GameData& d) { return d.Shop.BoughtPieces[1] == 1; }},
        {"a reward collected",
         [] {
             // The seeded 1000 coins plus this 250 make 1250; the check is for at least that much,
             // as pieces on the board may earn more meanwhile.
             Merge::Game::UIOfflineEarnings()->Show(250.0f);
             Merge::Game::UIOfflineEarnings()->OnCloseButtonClick();
         },
         [](const Merge::GameData& d) { return d.Economy.Coins >= 1250.0f; }},
        {"a setting", [] { Merge::Game::UISettings()->OnSoundButtonClick(); },
         [](const Merge::GameData& d) { return !d.Settings.Sound; }},
        {"the tutorial's end",
         [this] {
             Data().Tutorial.State = Merge::TutorialState::TapBox;
             Merge::Game::Tutorial().OnBoxTapped();
         },
         [](const Merge::GameData& d) { return d.Tutorial.State == Merge::TutorialState::Done; }, true},
    };
    for (const auto& c : cases) {
        // A negative delay switches saving after changes off.
        for (const float delay : {-1.0f, 0.5f}) {
            SCOPED_TRACE(std::string(c.name) + (delay < 0 ? ", no change delay" : ", a change delay of 0.5 s"));
            // The game of the round before has to quit first: quitting saves, and would put its
            // record back after the store was emptied.
            if (world) Quit();
            Ostrel::Utils::JsonSerialization::DeleteJSON();
            Merge::GameData state = DoneState({{16, 3}, {17, 3}, {18, 101}});
            state.Economy.Coins = 1000.0f;
            if (!c.inTutorial) StoreState(state);
            Launch();
            Engine::Application::SetChangeSaveDelay(delay);
            Run(2.0f);
            Engine::LogCapture log;
            c.change();
            // 0.3 seconds is short of the 0.5 second delay, and 0.3 + 0.4 = 0.7 is past it. With
            // the two seconds before, this stays far from the autosave, so a save counted here
            // comes from the change.
            Run(0.3f);
            EXPECT_EQ(Saves(log), 0) << "not before the delay";
            Run(0.4f);
            EXPECT_EQ(Saves(log), delay < 0 ? 0 : 1);
            EXPECT_EQ(c.kept(StoredState()), delay >= 0);
        }
    }
}

TEST_F(SaveTest, ABurstOfChangesIsOneSaveAndTheIntervalCountsFromIt) {
    // Pieces the player has seen before, so that no new piece's popup comes between the drags.
    Merge::GameData state = DoneState({{16, 5}, {17, 5}, {18, 5}, {21, 5}, {22, 5}, {23, 5}}, 3);
    state.HighestPieceDiscovered = 10;
    StoreState(state);
    Launch();
    Engine::Application::SetChangeSaveDelay(0.5f);
    Engine::LogCapture log;
    Drag(16, 17);
    Drag(18, 21);
    Drag(22, 23);
    Run(0.6f);
    // Finding all three merges stored shows that the last save came after the last drag, so it is
    // at most 0.6 seconds old.
    const Merge::GameData stored = StoredState();
    EXPECT_EQ(stored.Board.Tiles[17], 6);
    EXPECT_EQ(stored.Board.Tiles[21], 6);
    EXPECT_EQ(stored.Board.Tiles[23], 6);
    const int burst = Saves(log);
    EXPECT_GE(burst, 1);
    EXPECT_LE(burst, 2) << "the drags take about half a second: one save, or two if the window closed between";
    // At most 29.6 seconds since the last save, still inside the interval; the two seconds that
    // follow carry it past thirty.
    Run(29.0f);
    EXPECT_EQ(Saves(log), burst) << "nothing changed since";
    Run(2.0f);
    EXPECT_EQ(Saves(log), burst + 1) << "the autosave, thirty seconds after the last save";
}

using TestSupport::FileSizeLimit;

TEST_F(SaveTest, AFailedSaveIsRetriedAndThePlayerToldOnceUntilOneSucceeds) {
    StoreState(DoneState({{16, 5}}));
    Launch();
    auto popupShown = [] { return Merge::Game::UIInfoPopup()->GetGameObject()->ActiveInHierarchy(); };
    Engine::LogCapture log;
    {
        // Writing the save fails while this object lives. The limit ends with the block, which
        // lets the next autosave through.
        const FileSizeLimit full(256);
        Run(31.0f);
        EXPECT_EQ(Saves(log), 1);
        EXPECT_TRUE(popupShown()) << "the player is told";
        EXPECT_TRUE(TheGame().SaveFailureShown());
        // The popup has to be gone before the second failure, or its being hidden later would
        // prove nothing.
        Merge::Game::UIInfoPopup()->Hide();
        Run(1.0f);
        // 31 + 1 + 30 = 62 seconds, past the second autosave at sixty; the third falls at ninety,
        // after the limit is lifted.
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
