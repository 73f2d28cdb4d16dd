/*
 * Checks how panels behave when they are shown, hidden or clicked in the middle of an animation:
 * the info popup, the text banner and the loading overlay. They differ on a second Show: the popup
 * starts its appearance again, the banner only takes the new text, and the overlay ignores the
 * call. The tests tell these apart by stopping a few frames or tenths of a second into a fade and
 * reading alpha and activity.
 */
#include <gtest/gtest.h>

#include "engine/UI/CanvasGroup.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UILoadingAd.h"
#include "game/UI/UITextBanner.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class PanelTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StoreState(DoneState());
        Launch();
    }
    Merge::UIInfoPopup& Popup() const { return *Merge::Game::UIInfoPopup(); }
    void ClickOk() { Tap(TestSupport::WidgetScreenCentre("UIInfoPopup/okButton")); }
};

TEST_F(PanelTest, AButtonIgnoresClicksWhileItsPanelAnimatesButStillClicksAudibly) {
    int clicks = 0;
    // Counts beside the popup's own handler, so the test sees whether a press got through as well
    // as whether the popup closed.
    Popup().okButton->OnClick.Subscribe([&] { ++clicks; });
    Popup().Show("Hello", "World");
    ClickOk();  // during the 0.2 s appearance
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Popup().IsOpen());
    EXPECT_EQ(TestSupport::PlayingCount("clickButton"), 1);

    Run(0.25f);
    ASSERT_TRUE(Popup().canvasGroup->Interactable());
    ClickOk();
    EXPECT_EQ(clicks, 1);
    Run(0.25f);
    EXPECT_FALSE(Popup().IsOpen()) << "OK closes the popup";
}

TEST_F(PanelTest, ShowOnAShownPanelReplaysTheAppearance) {
    Popup().Show("One", "First");
    Run(0.3f);
    ASSERT_EQ(Popup().canvasGroup->Alpha(), 1.0f);
    Popup().Show("Two", "Second");
    // Alpha, scale and interactability are back at their starting values as soon as Show returns,
    // before a frame has run.
    EXPECT_EQ(Popup().canvasGroup->Alpha(), 0.0f);
    EXPECT_EQ(Popup().panelTransform->LocalScale().x, 0.8f);
    EXPECT_FALSE(Popup().canvasGroup->Interactable());
    EXPECT_EQ(Popup().headerText->GetText(), "Two");
    EXPECT_EQ(TestSupport::PlayingCount("openPopup"), 1) << "the first open sound has ended, the second plays";
    Run(0.3f);
    EXPECT_TRUE(Popup().canvasGroup->Interactable());
}

TEST_F(PanelTest, HideDuringShowEndsHidden) {
    Popup().Show("A", "B");
    // Three frames are well inside the appearance of 0.2 s, so Hide has to take over from a
    // running animation.
    Step(3);
    Popup().Hide();
    Run(0.1f);
    EXPECT_TRUE(Popup().IsOpen()) << "still fading out";
    Run(0.2f);
    EXPECT_FALSE(Popup().IsOpen());
}

TEST_F(PanelTest, BannerShowsReplacesAndHides) {
    Merge::UITextBanner& banner = *Merge::Game::UITextBanner();
    banner.Hide();  // hidden: nothing happens
    EXPECT_FALSE(banner.GetGameObject()->ActiveSelf());

    banner.Show("first");
    Run(0.3f);
    banner.Show("second");
    EXPECT_EQ(banner.canvasGroup->Alpha(), 1.0f) << "a shown banner only changes its text";
    EXPECT_EQ(banner.textMesh->GetText(), "second");

    banner.Hide();
    Step(3);
    // During the fade-out Show changes the text but does not bring the banner back.
    banner.Show("third");
    EXPECT_EQ(banner.textMesh->GetText(), "third");
    Run(0.3f);
    EXPECT_FALSE(banner.GetGameObject()->ActiveSelf()) << "the fade-out goes on and the banner ends hidden";
}

TEST_F(PanelTest, LoadingOverlayHidesItselfTenSecondsAfterItsShowing) {
    Merge::UILoadingAd& overlay = *Merge::Game::UILoadingAd();
    int completed = 0;
    overlay.Show([&] { ++completed; });
    // Adding 100 would make a wrongly called action stand out from the expected 1.
    overlay.Show([&] { completed += 100; });  // already shown: nothing, not even its action
    Run(0.3f);
    EXPECT_EQ(completed, 1);
    // 9.8 s after Show the overlay is still up. The next half second covers the end of the wait
    // and the fade.
    Run(9.5f);
    EXPECT_TRUE(overlay.GetGameObject()->ActiveSelf());
    Run(0.5f);
    EXPECT_FALSE(overlay.GetGameObject()->ActiveSelf()) << "10 s after Show it fades out by itself";

    // Shown at 0, hidden at 3, shown again at 5: the first wait is gone, the second lasts until 15.
    overlay.Show(nullptr);
    Run(3.0f);
    overlay.Hide();
    Run(2.0f);
    overlay.Show(nullptr);
    // This is 14.5 s on the scale above. A wait left over from the first Show would have closed
    // the overlay at 10. The next 0.8 s lead past 15 and through the fade.
    Run(9.5f);
    EXPECT_TRUE(overlay.GetGameObject()->ActiveSelf());
    Run(0.8f);
    EXPECT_FALSE(overlay.GetGameObject()->ActiveSelf());

    overlay.Show(nullptr);
    Run(0.3f);
    overlay.Hide();
    // Two frames into the fade-out the overlay is still active, so this Show meets a closing
    // overlay and not a hidden one.
    Step(2);
    overlay.Show(nullptr);  // while fading out: nothing
    Run(0.3f);
    EXPECT_FALSE(overlay.GetGameObject()->ActiveSelf());
}

}  // namespace
