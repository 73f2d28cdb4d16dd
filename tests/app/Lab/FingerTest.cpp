// The lab's finger on the real game: every gesture goes through the pointer event system and does what the
// same touch of a person does.
#include "app/Lab/Finger.h"

#include <gtest/gtest.h>

#include "app/Lab/PlayerView.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/UI/UIInfoPopup.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class FingerTest : public TestSupport::GameTest {
protected:
    App::Lab::Finger MakeFinger() {
        return App::Lab::Finger(*events, [this](float dt) { backend->Frame(dt); });
    }
};

TEST_F(FingerTest, OpensMergesAndThrowsAway) {
    StoreState(DoneState({{16, 2}, {17, 2}, {18, 101}, {21, 3}, {22, 4}, {23, 5}}));
    Launch();
    App::Lab::Finger finger = MakeFinger();

    finger.TapTile(18);
    EXPECT_EQ(Tiles()[18], 1) << "the box opened";
    finger.DragTile(17, 16);
    EXPECT_EQ(Tiles()[16], 3);
    EXPECT_EQ(Tiles()[17], 0);
    Run(1.0f);  // the new-piece popup and the level points settle
    if (Merge::Game::UINewPiece()) finger.Click("UINewPiece/okButton");
    Run(1.0f);

    // A full board where nothing merges: the dragged piece shows the remove button and goes there.
    Quit();
    StoreState(DoneState({{16, 1}, {17, 2}, {18, 3}, {21, 4}, {22, 5}, {23, 6}}));
    Launch();
    App::Lab::Finger again = MakeFinger();
    ASSERT_TRUE(TheBoard().TilesFull());
    ASSERT_FALSE(TheBoard().CanMerge());
    again.DragTileToWidget(16, "UIBoard/removeButtonObject");
    EXPECT_EQ(Tiles()[16], 0) << "the piece was thrown away";
}

TEST_F(FingerTest, ClicksWidgetsAndKnowsWhatItCanReach) {
    StoreState(DoneState({{16, 1}}));
    Launch();
    App::Lab::Finger finger = MakeFinger();
    const int tapped = Data().Progress.BoxTapped.Progress;
    ASSERT_TRUE(finger.CanTouch("UIBoard/boxButton"));
    EXPECT_TRUE(finger.Click("UIBoard/boxButton"));
    EXPECT_EQ(Data().Progress.BoxTapped.Progress, tapped + 1);
    EXPECT_FALSE(finger.Click("UIBoard/noSuchButton"));
    EXPECT_FALSE(finger.CanTouch("UIBoard/noSuchButton"));

    // A popup over the HUD: its button is in reach once it has opened, the box button under it is not.
    Merge::Game::UIInfoPopup()->Show("Hello", "A popup");
    EXPECT_FALSE(finger.CanTouch("UIInfoPopup/okButton")) << "not while it opens";
    Run(1.0f);
    EXPECT_TRUE(finger.CanTouch("UIInfoPopup/okButton"));
    EXPECT_FALSE(finger.CanTouch("UIBoard/boxButton"));
    const App::Lab::PlayerView view = App::Lab::PlayerView::Look(finger);
    EXPECT_TRUE(view.IsOpen("UIInfoPopup"));
    EXPECT_TRUE(view.CanTouch("UIInfoPopup/okButton"));
    EXPECT_FALSE(view.CanTouch("UIBoard/boxButton"));
    EXPECT_EQ(view.tiles[16], 1);
    EXPECT_TRUE(view.shown[16]);
    EXPECT_FALSE(view.shown[0]);

    finger.Click("UIInfoPopup/okButton");
    Run(1.0f);
    EXPECT_TRUE(finger.CanTouch("UIBoard/boxButton")) << "the popup has gone";
}

}  // namespace
