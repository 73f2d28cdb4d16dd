/*
 * Checks coin production in a running game: how much a piece pays, how often, and that restored
 * pieces do not all pay in the same frame. Each test stores a finished-tutorial state, launches
 * the game on it and steps it while reading the balance through the fixture. A step is a sixtieth
 * of a second, so one interval of 2.5 seconds takes 150 of them.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Core/Time.h"
#include "engine/Platform/Clock.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Tile.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class ProductionTest : public TestSupport::GameTest {
protected:
    float Coins() const { return Data().Economy.Coins; }
};

TEST_F(ProductionTest, APieceProducesItsRateTimesTwoAndAHalfEveryTwoAndAHalfSeconds) {
    const struct {
        int16_t level;
        bool boost;
        float perProduction;
    } cases[] = {
        {1, false, 1.2f},
        {1, true, 2.4f},
        {10, false, 2400.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.boost ? " boosted" : ""));
        // Quitting saves the running game, so it has to come before StoreState, or that save would
        // replace the new state.
        if (world) Quit();
        Merge::GameData state = DoneState({{22, c.level}});
        if (c.boost) state.DoubleProduction.EndDate = Engine::Clock::UtcNow() + 3600 * Engine::Clock::TicksPerSecond;
        StoreState(state);
        Launch();
        for (int i = 0; i < 200 && Coins() == 0.0f; ++i) Step();
        ASSERT_FLOAT_EQ(Coins(), c.perProduction);
        // 3.5 intervals hold exactly three more productions, whatever the frame rounding.
        Step(525);
        EXPECT_NEAR(Coins(), 4.0f * c.perProduction, 1e-4f * c.perProduction);
    }
}

TEST_F(ProductionTest, RestoredPiecesStartAtRandomPointsOfTheirInterval) {
    constexpr int pieceTiles[] = {16, 17, 18, 21, 22, 23};
    StoreState(DoneState({{16, 1}, {17, 1}, {18, 1}, {21, 1}, {22, 1}, {23, 1}}));
    // A set drops equal values, so six entries mean six different timers.
    std::set<float> timers;
    atFirstFrame = [&] {
        for (int i : pieceTiles) timers.insert(TheBoard().GetTile(i)->Piece()->CoinProductionTimer());
    };
    Launch();
    ASSERT_EQ(timers.size(), 6u);
    EXPECT_GE(*timers.begin(), 0.0f);
    EXPECT_LE(*timers.rbegin(), 2.5f);

    // Less than one interval: each piece produces at most once, and not all in one frame.
    std::set<int64_t> productionFrames;
    float coins = Coins();
    // 140 frames are 2.33 seconds, short of the 2.5 of an interval.
    for (int frame = 0; frame < 140; ++frame) {
        Step();
        if (Coins() != coins) productionFrames.insert(Engine::Time::FrameCount());
        coins = Coins();
    }
    EXPECT_GT(productionFrames.size(), 1u);
}

}  // namespace
