/*
 * Merges two pieces into a level not seen before and follows the popup that announces it, up to
 * the rating question that may come after its OK button. The popup takes input only once its
 * opening has ended, so the tests let 0.4 s pass before a press that should count and 0.3 s after
 * it for the closing.
 */
#include <gtest/gtest.h>

#include "engine/UI/CanvasGroup.h"
#include "game/Game.h"
#include "game/UI/UINewPiece.h"
#include "game/UI/UIRateUsPopup.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using TestSupport::WidgetScreenCentre;

class NewPieceTest : public TestSupport::GameTest {
protected:
    // Launches with two pieces one level below `level`, and merges them into the first piece of that level.
    void Discover(int level) {
        // For level 13 this stores two pieces of level 12 and 12 as the highest known level. With
        // 13 already known, the merge would not be a discovery.
        Merge::GameData state = DoneState();
        state.HighestPieceDiscovered = level - 1;
        state.Board.Tiles[16] = static_cast<int16_t>(level - 1);
        state.Board.Tiles[17] = static_cast<int16_t>(level - 1);
        StoreState(state);
        Launch();
        Drag(16, 17);
        ASSERT_TRUE(Popup().GetGameObject()->ActiveSelf());
        ASSERT_EQ(Popup().CurrentPiece(), level);
    }
    Merge::UINewPiece& Popup() const { return *Merge::Game::UINewPiece(); }
    bool RateUsOpen() const { return Merge::Game::UIRateUsPopup()->IsOpen(); }
    void PressOk() { Tap(WidgetScreenCentre("UINewPiece/okButton")); }
};

TEST_F(NewPieceTest, OkDuringTheOpeningHasNoEffect) {
    Discover(13);
    PressOk();  // within the 0.3 s opening
    Run(0.4f);
    EXPECT_TRUE(Popup().GetGameObject()->ActiveSelf());
    EXPECT_EQ(Popup().canvasGroup->Alpha(), 1.0f) << "not closing";
    EXPECT_FALSE(RateUsOpen());

    // The same press now closes the popup, which shows that the earlier one was dropped and not
    // kept for later.
    PressOk();
    Run(0.3f);
    EXPECT_FALSE(Popup().GetGameObject()->ActiveSelf());
    EXPECT_TRUE(RateUsOpen());
}

TEST_F(NewPieceTest, ARatingIsAskedForAfterLevelsTenThirteenSixteenAndSoOn) {
    // The question comes at 10 and every third level after it. 7 would fit the step of three but
    // lies below the start, and 12 and 14 are the neighbours of 13.
    const struct {
        int level;
        bool asks;
    } cases[] = {{7, false}, {10, true}, {12, false}, {13, true}, {14, false}, {16, true}};
    for (const auto& c : cases) {
        Discover(c.level);
        Run(0.4f);
        EXPECT_FALSE(RateUsOpen()) << "level " << c.level << ": not before OK";
        PressOk();
        Run(0.3f);
        EXPECT_FALSE(Popup().GetGameObject()->ActiveSelf());
        EXPECT_EQ(RateUsOpen(), c.asks) << "level " << c.level;
        Quit();
    }
}

}  // namespace
