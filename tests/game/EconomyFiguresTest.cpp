// The game design's figures of the economy, each checked against what the game does with the shipped data: the
// one place where a designer's edit of content/Data/economy.json that breaks a promised figure shows up.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Platform/Clock.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Progress.h"
#include "game/Shop.h"
#include "game/Tile.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UIOfflineEarnings.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Engine::Clock;

// Each helper starts a game of its own, so a figure does not depend on the board or balance the
// one before it left behind.
class EconomyFiguresTest : public TestSupport::GameTest {
protected:
    // A game past its tutorial with one piece of that level on tile 22 and that balance, started.
    void StartWithPiece(int level, int highestPiece = 1, float coins = 0.0f) {
        // No game runs yet for the first figure; later ones must end the previous game before they
        // store the state that the next launch starts from.
        if (world) Quit();
        Merge::GameData state = DoneState({{22, static_cast<int16_t>(level)}});
        state.HighestPieceDiscovered = highestPiece;
        state.Economy.Coins = coins;
        StoreState(state);
        Launch();
    }
    // What the offline earnings popup holds on the first frame after that long away from a level-4 piece.
    float OfflineEarnings(double away) {
        if (world) Quit();
        Merge::GameData state = DoneState({{22, 4}});
        // The save is dated before the clock is advanced, so the launch finds the whole of that
        // absence between closing and starting.
        state.LastCloseDate = Clock::UtcNow();
        StoreState(state);
        Clock::AdvanceVirtual(away);
        // Stays at -1 if the first-frame hook never runs, which matches no expected figure.
        float pending = -1.0f;
        atFirstFrame = [&] { pending = Merge::Game::UIOfflineEarnings()->PendingOfflineEarnings; };
        LaunchHoldingClock();
        // The hook holds a reference to a local of this method, so it must be gone before the
        // method returns.
        atFirstFrame = nullptr;
        return pending;
    }
};

// Each figure is a function rather than a value because measuring it starts a game, which must
// happen only when the loop reaches it. The offline figures follow from the level-4 piece: 12 *
// 0.1 * 7200 s = 8640, and five hours count as 10800 s, giving 12960.
TEST_F(EconomyFiguresTest, TheDesignsFiguresAreWhatTheGameDoes) {
    constexpr double hour = 3600.0;
    const struct {
        const char* figure;
        double expected;
        std::function<double()> measured;
    } figures[] = {
        {"a level-1 piece makes 0.48 coins a second", 0.48,
         [this] {
             StartWithPiece(1);
             return TheBoard().CoinsProduction();
         }},
        {"a level-4 piece makes 12 coins a second", 12.0,
         [this] {
             StartWithPiece(4);
             return TheBoard().CoinsProduction();
         }},
        {"a level-1 piece pays 1.2 coins every 2.5 seconds: 4.8 in 10 s", 4.8,
         [this] {
             StartWithPiece(1);
             const float before = Data().Economy.Coins;
             // Ten seconds hold four payments of 1.2 coins, 4.8 in all, which agrees with the 0.48
             // a second of the first figure.
             Run(10.0f);
             return Data().Economy.Coins - before;
         }},
        {"a level never bought costs its initial price: level 2 at 1000", 1000.0,
         [this] {
             StartWithPiece(1, 8);
             return Merge::Game::Shop().GetCurrentPrice(2);
         }},
        {"each purchase makes a level 1.15 times dearer", 1.15,
         [this] {
             // The million coins let the purchase go through; without it the price would not rise
             // and the ratio would be 1.
             StartWithPiece(1, 8, 1e6f);
             const float before = Merge::Game::Shop().GetCurrentPrice(3);
             Merge::Game::Shop().Buy(3);
             return Merge::Game::Shop().GetCurrentPrice(3) / before;
         }},
        {"level 1 takes 40 points: 39 and a level-3 piece's 2 make level 2 with 1 over", 1.0,
         [this] {
             StartWithPiece(1);
             Merge::ProgressData& progress = Merge::Game::Progress().Data();
             // Level and points are set by hand so that the sum is known: 39 + 2 = 41, of which 40
             // are spent on level 2 and 1 stays.
             progress.Level = 1;
             progress.LevelProgress = 39;
             Merge::Game::Progress().OnNewPiece(3);
             // The points count only if the level went up by exactly one; otherwise -1 makes the
             // figure fail.
             return progress.Level == 2 ? progress.LevelProgress : -1.0;
         }},
        {"the level stops at 35", 35.0, [] { return Merge::Progress::MaxLevel; }},
        {"time away drops a box per full 10 seconds: 3 for 35 s", 3.0,
         [this] {
             StartWithPiece(1);
             const int before = BoxesOnBoard();
             TheBoard().AddOfflineBoxes(35.0);
             // Counting the difference keeps boxes that were there at the start out of the figure;
             // 35 s hold three full tens, and the odd 5 s drop nothing.
             return BoxesOnBoard() - before;
         }},
        {"two hours away earn a tenth of the production a second: 8640 for 12 coins a second", 8640.0,
         [this] { return OfflineEarnings(2 * hour); }},
        {"time away counts for three hours at most: five hours earn 12960 for 12 coins a second", 12960.0,
         [this] { return OfflineEarnings(5 * hour); }},
        {"a rewarded ad adds an hour of boost", hour,
         [this] {
             StartWithPiece(1);
             const int64_t now = Clock::UtcNow();
             return static_cast<double>(Merge::UIDoubleProduction::ExtendedEndDate(0, now) - now) /
                    Clock::TicksPerSecond;
         }},
        {"no more than three hours of boost are left", 3 * hour,
         [this] {
             StartWithPiece(1);
             const int64_t now = Clock::UtcNow();
             // Two and a half hours plus the ad's one would be 3.5, so this end is the one that
             // reaches the cap.
             const int64_t end = now + static_cast<int64_t>(2.5 * hour * Clock::TicksPerSecond);
             return static_cast<double>(Merge::UIDoubleProduction::ExtendedEndDate(end, now) - now) /
                    Clock::TicksPerSecond;
         }},
        {"surprise boxes hold up to the highest piece less 4: 8 when 12 is known", 8.0,
         [this] {
             StartWithPiece(1, 12);
             return Merge::Game::HighestPieceInSurpriseBox();
         }},
    };
    for (const auto& f : figures) {
        const double measured = f.measured();
        // The tolerance grows with the figure: 0.000048 for 0.48 coins, but 0.864 for 8640.
        EXPECT_NEAR(measured, f.expected, 1e-4 * f.expected) << f.figure;
    }
}

}  // namespace
