/*
 * Checks the in-game HUD: the short money text, the box button with its fill and pointing hand,
 * the production display and the shop button. The first test calls FormatMoney directly. The
 * others store a prepared state or begin a new game, launch it, act through pointer input or the
 * HUD and game data, and run frames before reading the widgets. The decimal separator is shared by
 * the whole program, so the tests set it to a point and restore it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/Platform/Clock.h"
#include "engine/Platform/Culture.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/HandPointer.h"
#include "game/Progress.h"
#include "game/Tile.h"
#include "game/UI/UIBoard.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Merge::UIBoard;

// The table fixes how rounding and cutting combine. 12.345 rounds to 12.35, but 123.456 shows
// 123.4 and not 123.5, as the digits that do not fit are dropped. 999999 is 999.999k and becomes
// 1000k without moving on to 1m, and past the last suffix the number itself grows, as in 2500d.
TEST(FormatMoneyTest, SuffixesRoundingAndCut) {
    Engine::Culture::SetDecimalSeparator(".");
    const struct {
        float money;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {12.345f, "12.35"},
        {123.456f, "123.4"},
        {1500.0f, "1.5k"},
        {1234567.0f, "1.23m"},
        {999999.0f, "1000k"},
        {1234.5f, "1.23k"},
        {0.48f, "0.48"},
        {2.5e9f, "2.5b"},
        {1e12f, "1t"},
        {3e15f, "3q"},
        {4e18f, "4Q"},
        {5e21f, "5s"},
        {6e24f, "6S"},
        {7e27f, "7o"},
        {8e30f, "8n"},
        {9e33f, "9d"},
        {2.5e36f, "2500d"},
        {123456.0f, "123.4k"},
        // A debt keeps its sign and gets the suffix of its size; what shows as nothing has no sign.
        {-1500.0f, "-1.5k"},
        {-12.345f, "-12.35"},
        {-2.5e36f, "-2500d"},
        {-0.001f, "0"},
        {-999999.0f, "-1000k"},
        {-0.0f, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(UIBoard::FormatMoney(c.money), c.text) << c.money;

    Engine::Culture::SetDecimalSeparator(",");
    EXPECT_EQ(UIBoard::FormatMoney(1500.0f), "1,5k");
    EXPECT_EQ(UIBoard::FormatMoney(123.456f), "123,4");
    // Handed back to the system setting so that later tests do not inherit the comma.
    Engine::Culture::UseSystemDecimalSeparator();
}

class HudTest : public TestSupport::GameTest {
protected:
    // The expected texts contain a decimal point, which on a machine set to a comma would not
    // match.
    void SetUp() override {
        GameTest::SetUp();
        Engine::Culture::SetDecimalSeparator(".");
    }
    void TearDown() override {
        Engine::Culture::UseSystemDecimalSeparator();
        GameTest::TearDown();
    }
    UIBoard& Hud() const { return *Merge::Game::UIBoard(); }
    void PressBoxButton() {
        PointerDown(TestSupport::WidgetScreenCentre("UIBoard/boxButton"));
        PointerUp(TestSupport::WidgetScreenCentre("UIBoard/boxButton"));
    }
    // Counts tiles that hold a box over the whole board, so it does not matter where a box lands.
    int Boxes() const {
        int n = 0;
        for (int i = 0; i < TheBoard().GetTilesCount(); ++i) n += TheBoard().GetTile(i)->Box() ? 1 : 0;
        return n;
    }
};

TEST_F(HudTest, TenPressesDropOneBoxAndTheHandWaitsFiveSeconds) {
    StoreState(DoneState());
    Launch();
    ASSERT_TRUE(Hud().boxObject->ActiveSelf());
    for (int i = 0; i < 9; ++i) PressBoxButton();
    EXPECT_EQ(Boxes(), 0);
    EXPECT_EQ(Data().Progress.BoxTapped.Progress, 9);
    PressBoxButton();
    EXPECT_EQ(Boxes(), 1) << "the tenth press fills the box";
    // Nearly empty rather than exactly 0, in contrast to the full board and the tutorial, where
    // the fill must be exactly 0.
    EXPECT_LT(Hud().boxImage->FillAmount(), 0.01f);
    EXPECT_FALSE(Hud().handPointer->IsShown());
    // Slightly more than the five seconds, so that the wait has surely run out by the last frame.
    Run(5.2f);
    EXPECT_TRUE(Hud().handPointer->IsShown()) << "five seconds without a press bring the hand";
    PressBoxButton();
    Run(0.3f);
    EXPECT_FALSE(Hud().handPointer->IsShown()) << "a press sends it away";
}

TEST_F(HudTest, FullBoardKeepsTheBoxEmptyAndCountsNothing) {
    auto state = DoneState();
    const int open[] = {16, 17, 18, 21, 22, 23};
    int level = 1;
    // Gives the six open tiles the levels 1 to 6, each one different. These six are enough to make
    // the board count as full, which the assertion after the launch confirms.
    for (int i : open) state.Board.Tiles[static_cast<size_t>(i)] = static_cast<int16_t>(level++);
    StoreState(state);
    Launch();
    ASSERT_TRUE(TheBoard().TilesFull());
    // More than twice the wait after which the hand appears, so its absence below comes from the
    // full board and not from too short a run.
    Run(12.0f);
    PressBoxButton();
    EXPECT_EQ(Boxes(), 0);
    EXPECT_EQ(Hud().boxImage->FillAmount(), 0.0f);
    EXPECT_TRUE(Hud().boxFullObject->ActiveSelf());
    EXPECT_EQ(Data().Progress.BoxTapped.Progress, 0);
    EXPECT_EQ(TestSupport::PlayingCount("tapBoxFull"), 1);
    EXPECT_EQ(TestSupport::PlayingCount("tapBox"), 0);
    EXPECT_FALSE(Hud().handPointer->IsShown());
}

TEST_F(HudTest, DuringTheTutorialTheBoxDoesNotFillByItself) {
    Launch();  // a new game starts the tutorial
    // Shown by hand, so that the empty box is the result of the tutorial holding it back and not
    // of the box being hidden.
    Hud().ShowBox();
    Run(15.0f);
    EXPECT_EQ(Hud().boxImage->FillAmount(), 0.0f);
    EXPECT_FALSE(Hud().handPointer->IsShown());
    EXPECT_FALSE(Hud().headerObject->ActiveSelf()) << "the tutorial hides the header until it ends";
}

TEST_F(HudTest, ProductionDisplayWithAndWithoutTheBoost) {
    auto state = DoneState();
    state.Board.Tiles[16] = 1;
    StoreState(state);
    Launch();
    EXPECT_EQ(Hud().moneyProductionText->GetText(), "0.48");
    EXPECT_EQ(Hud().moneyProductionText->GetColor(), (Engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(Hud().doubleProductionInactiveBackground->ActiveSelf());

    // Written straight into the running game's data, with no ad or popup involved, so the display
    // has to notice the change by itself. The boost doubles the level-1 piece's 0.48 to 0.96 and
    // turns the text green.
    Data().DoubleProduction.EndDate = Engine::Clock::UtcNow() + 3600 * Engine::Clock::TicksPerSecond;
    Run(1.1f);  // the once-a-second refresh picks the boost up
    EXPECT_EQ(Hud().moneyProductionText->GetText(), "0.96");
    EXPECT_EQ(Hud().moneyProductionText->GetColor(), (Engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(Hud().doubleProductionActiveBackground->ActiveSelf());
    EXPECT_FALSE(Hud().doubleProductionInactiveBackground->ActiveSelf());
}

TEST_F(HudTest, TheShopButtonAppearsWithTheDiscoveryOfLevelSix) {
    auto state = DoneState();
    // One short of the level that brings the button. The two level-5 pieces on tiles 16 and 17
    // then merge into level 6 through the drag, so the button has to appear during play and not
    // only at launch.
    state.HighestPieceDiscovered = 5;
    state.Board.Tiles[16] = 5;
    state.Board.Tiles[17] = 5;
    StoreState(state);
    Launch();
    EXPECT_FALSE(Hud().shopButtonObject->ActiveSelf());
    Drag(16, 17);
    EXPECT_EQ(Merge::Game::HighestPieceDiscovered(), 6);
    EXPECT_TRUE(Hud().shopButtonObject->ActiveSelf());
    EXPECT_TRUE(Hud().shopCallToActionObject->ActiveSelf()) << "level 2 is on sale and has not been seen";
}

}  // namespace
