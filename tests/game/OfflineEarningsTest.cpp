/*
 * Checks what the player gets for time spent away: coins, boxes and, from a minute on, a popup.
 * Each case stores a finished game with a close date, moves the virtual clock and launches. The
 * result is read by a hook on the first frame, because the pieces start earning right after it.
 * The second test covers the two situations in which time away pays nothing.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/Core/GameObject.h"
#include "engine/Platform/Clock.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Tile.h"
#include "game/UI/UIOfflineEarnings.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Engine::Clock;

class OfflineEarningsTest : public TestSupport::GameTest {
protected:
    // The defaults of -1 can't be a real balance or count, so a hook that never ran fails the
    // checks instead of passing by chance.
    struct FirstFrame {
        bool popup = false;
        float pending = 0.0f;
        float coins = -1.0f;
        int boxes = -1;
    };
    FirstFrame Look() const {
        FirstFrame seen;
        Merge::UIOfflineEarnings* popup = Merge::Game::UIOfflineEarnings();
        seen.popup = popup->GetGameObject()->ActiveSelf();
        seen.pending = popup->PendingOfflineEarnings;
        seen.coins = Data().Economy.Coins;
        seen.boxes = BoxesOnBoard();
        return seen;
    }
};

TEST_F(OfflineEarningsTest, TimeAwayPaysATenthOfTheRateTwiceUnderTheBoostCappedAtThreeHours) {
    constexpr double hour = 3600.0;
    // One level-4 piece: 12 coins a second, so time away earns 1.2 coins a second.
    const struct {
        const char* name;
        double away;
        // Seconds from the save to the end of the boost; negative when it had already ended, empty
        // when the boost is left as the stored state has it.
        std::optional<double> boostEndAfterSave;
        bool popup;
        // Boosted seconds count twice, after the cap. Five hours are cut to 10800 seconds, all
        // boosted: 21600 * 1.2 = 25920 coins. Two hours with one boosted give (7200 + 3600) * 1.2
        // = 12960.
        float amount;
        int boxes;  // five tiles are free
    } cases[] = {
        {"two hours", 2 * hour, std::nullopt, true, 7200 * 1.2f, 5},
        {"five hours, all boosted", 5 * hour, 6 * hour, true, (10800 + 10800) * 1.2f, 5},
        {"two hours, boosted for one", 2 * hour, 1 * hour, true, (7200 + 3600) * 1.2f, 5},
        {"two hours, boost still running", 2 * hour, 5 * hour, true, (7200 + 7200) * 1.2f, 5},
        {"boost ended before the save", 2 * hour, -60.0, true, 7200 * 1.2f, 5},
        {"45 seconds", 45.0, std::nullopt, false, 45 * 1.2f, 4},
        {"59.9 seconds", 59.9, std::nullopt, false, 59.9f * 1.2f, 5},
        {"exactly a minute", 60.0, std::nullopt, true, 60 * 1.2f, 5},
        {"clock moved back", -hour, std::nullopt, false, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (world) Quit();
        Merge::GameData state = DoneState({{22, 4}});
        state.Economy.Coins = 100.0f;
        // The save is dated now and the clock is moved afterwards, so the time away is exactly the
        // case's figure, or negative for a clock set back.
        state.LastCloseDate = Clock::UtcNow();
        if (c.boostEndAfterSave)
            state.DoubleProduction.EndDate =
                state.LastCloseDate + static_cast<int64_t>(*c.boostEndAfterSave * Clock::TicksPerSecond);
        StoreState(state);
        Clock::AdvanceVirtual(c.away);
        // Seen on the first frame, before the piece's own production adds to the balance.
        FirstFrame seen;
        // Set before the launch, which runs the first frame, and anew for each case, since it
        // writes into that round's own variable.
        atFirstFrame = [&] { seen = Look(); };
        LaunchHoldingClock();

        EXPECT_EQ(seen.popup, c.popup);
        // Coins are floats, so the allowed error grows with the sum: about 0.26 for the largest
        // case.
        const float tolerance = 1e-5f * (c.amount + 100.0f);
        // With the popup the amount waits as pending and the balance stays at 100. Below a minute
        // it is paid at once: 45 seconds make 100 + 54 = 154.
        if (c.popup) {
            EXPECT_NEAR(seen.pending, c.amount, tolerance);
            EXPECT_FLOAT_EQ(seen.coins, 100.0f);
        } else {
            EXPECT_NEAR(seen.coins, 100.0f + c.amount, tolerance);
        }
        EXPECT_EQ(seen.boxes, c.boxes);
    }
}

TEST_F(OfflineEarningsTest, NothingIsPaidBeforeTheFirstSaveOrDuringTheTutorial) {
    const struct {
        const char* name;
        bool done;
        bool saved;
    } cases[] = {{"never saved", true, false}, {"tutorial running", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (world) Quit();
        Merge::GameData state = DoneState({{22, 4}});
        state.Progress.OpenedBoxes.Progress = 0;
        if (!c.done) state.Tutorial.State = Merge::TutorialState::DropBox1;
        if (c.saved) state.LastCloseDate = Clock::UtcNow();
        StoreState(state);
        // Two hours would be worth 8640 coins to this board if they counted, so a payment made by
        // mistake can't be missed.
        Clock::AdvanceVirtual(2 * 3600.0);
        FirstFrame seen;
        atFirstFrame = [&] { seen = Look(); };
        LaunchHoldingClock();
        EXPECT_FALSE(seen.popup);
        EXPECT_FLOAT_EQ(seen.coins, 0.0f);
        EXPECT_EQ(seen.boxes, 0);
    }
}

}  // namespace
