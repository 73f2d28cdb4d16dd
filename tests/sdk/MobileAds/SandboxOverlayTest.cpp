/*
 * These tests run the sandbox's own drawing and touch handling over a launched game. They tap
 * widgets found by object name, then check the sandbox's state, the game's tiles, the input and
 * audio hooks, and pixels from an off-screen render. The overlay's object names and the 540 x 960
 * screen are therefore part of what the tests depend on. Taps on the board show whether the
 * overlay or the game received a touch.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/ContentAssets.h"
#include "app/Screenshot.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/UI/InputOverlays.h"
#include "engine/UI/Text.h"
#include "game/Board.h"
#include "game/Tile.h"
#include "sdk/MobileAds/BannerView.h"
#include "sdk/MobileAds/ConsentForm.h"
#include "sdk/MobileAds/InterstitialAd.h"
#include "sdk/MobileAds/RewardedAd.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/MobileAds/TestUnits.h"
#include "tests/support/AudioFakes.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Ads = Sdk::MobileAds;
using Ads::Sandbox;

// The sandbox's drawing and touches over the running game, on a 540 x 960 screen.
class SandboxOverlayTest : public TestSupport::GameTest {
protected:
    // The order matters: the sandbox is reset, the screen sized and the saved board stored before
    // Launch, so that the game starts with all three in place. The zero latency lets a load answer
    // on the next Step.
    void SetUp() override {
        GameTest::SetUp();
        Sandbox::ResetForTests();
        Engine::Application::SetScreen(540, 960);
        // Tile 17 holds the box that later tests tap to find out whether a touch reached the game.
        StoreState(DoneState({{17, 103}, {16, 2}}, 3));
        Launch();
        Sandbox::SetLatency(0.0);
    }
    void TearDown() override {
        GameTest::TearDown();
        // Comes last, so no setting or ad from this test carries over into the next one.
        Sandbox::ResetForTests();
    }

    // Counts the distinct colours among every third pixel in each direction, with x1 and y1
    // excluded. Thin details can fall between samples, so callers test for more than a small
    // number and not for an exact count.
    static size_t Colours(const Engine::OffscreenRenderer& r, int x0, int y0, int x1, int y1) {
        std::set<uint32_t> seen;
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; x += 3) seen.insert(r.Pixel(x, y));
        return seen.size();
    }

    // Writes the frame where OSTREL_SHOTS says (to look at), and renders it for pixel checks.
    std::unique_ptr<Engine::OffscreenRenderer> Shot(const std::string& name) {
        if (const char* dir = std::getenv("OSTREL_SHOTS")) {
            std::string error;
            EXPECT_TRUE(App::TakeScreenshot(std::string(dir) + "/" + name + ".png", error)) << error;
        }
        // A new renderer for each picture, so two shots can be held and compared side by side. Its
        // size matches the screen, which lets screen positions serve as pixel positions.
        auto renderer = std::make_unique<Engine::OffscreenRenderer>(540, 960, App::ContentAssets());
        EXPECT_TRUE(renderer->Valid()) << renderer->Error();
        renderer->Render(*world);
        return renderer;
    }

    // The consent form, asked for as a game does when consent is required, and shown.
    std::shared_ptr<Ads::ConsentForm> ShowConsentForm(Ads::ConsentForm::DismissCallback dismissed) {
        // The steps build on each other, with a frame after each for its answer: first the consent
        // update, then the form's load, then its showing. Returns null if the form did not load,
        // so callers assert on it.
        Sandbox::SetConsentUpdateAnswer(Ads::ConsentUpdateAnswer::Required);
        Ads::ConsentInformation::Update({}, nullptr);
        Step();
        std::shared_ptr<Ads::ConsentForm> form;
        Ads::ConsentForm::Load([&](std::shared_ptr<Ads::ConsentForm> f, std::optional<Ads::FormError>) { form = f; });
        Step();
        if (form) form->Show(std::move(dismissed));
        Step();
        return form;
    }

    // The ad's handlers write through both pointers, so the caller's variables have to live as
    // long as the ad can still report.
    std::shared_ptr<Ads::RewardedAd> ShowRewarded(int* rewards, bool* closed) {
        std::shared_ptr<Ads::RewardedAd> ad;
        Ads::RewardedAd::Load(std::string(Ads::TestUnits::Rewarded2), {},
                              [&](std::shared_ptr<Ads::RewardedAd> a, std::optional<Ads::LoadAdError>) { ad = a; });
        Step();
        EXPECT_TRUE(ad);
        // EXPECT_TRUE does not stop the test, so this avoids using a null ad; the caller's own
        // check then ends the test.
        if (!ad) return ad;
        ad->OnAdFullScreenContentClosed.Subscribe([closed] { *closed = true; });
        ad->Show([rewards](Ads::Reward) { ++*rewards; });
        Step();
        return ad;
    }
};

TEST_F(SandboxOverlayTest, TheBannerIsAStripAcrossTheScreenAtItsAdaptiveHeight) {
    // Taken before any banner exists, as the reference for what the game alone looks like.
    auto before = Shot("before-banner");
    const struct {
        Ads::AdPosition position;
        int firstRow;  // picture rows from the top
    } cases[] = {{Ads::AdPosition::Top, 0}, {Ads::AdPosition::Bottom, 960 - 81}};
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the top banner is gone before the bottom one is made.
        Ads::BannerView banner(std::string(Ads::TestUnits::Banner),
                               Ads::AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(Ads::AdSize::FullWidth),
                               c.position);
        // 54 points at 1.5 pixels each, from a 540-pixel screen over 360 points. The bottom strip
        // therefore starts at row 960 - 81 = 879.
        EXPECT_FLOAT_EQ(banner.GetHeightInPixels(), 81.0f);
        banner.LoadAd({});
        Step(2);
        ASSERT_TRUE(banner.IsVisible());
        auto shot = Shot(c.position == Ads::AdPosition::Top ? "banner-top" : "banner-bottom");
        // The edge colour runs across the whole width at the strip's outer rows, and the strip ends at its height.
        const int outer = c.position == Ads::AdPosition::Top ? c.firstRow + 1 : c.firstRow + 79;
        // Samples row 1 for the top strip and row 958 for the bottom one, each one pixel in from
        // the edge of the screen.
        const uint32_t edge = shot->Pixel(3, outer);
        for (int x = 3; x < 540; x += 50) EXPECT_EQ(shot->Pixel(x, outer), edge) << x;
        EXPECT_GT(Colours(*shot, 0, c.firstRow, 540, c.firstRow + 81), 4u) << "badge and caption";
        // Three rows or so beyond the strip: row 84 below the top one, row 876 above the bottom
        // one.
        const int outside = c.position == Ads::AdPosition::Top ? 84 : 960 - 84;
        EXPECT_EQ(shot->Pixel(270, outside), before->Pixel(270, outside)) << "the game shows right beside the strip";

        banner.Hide();
        Step();
        EXPECT_EQ(Shot("banner-hidden")->Pixel(270, outer), before->Pixel(270, outer));
    }
}

TEST_F(SandboxOverlayTest, AFullScreenAdCoversTheGameAndTakesEveryTouchUntilClosed) {
    int rewards = 0;
    bool closed = false;
    auto ad = ShowRewarded(&rewards, &closed);
    ASSERT_TRUE(ad);
    auto shot = Shot("rewarded-start");
    EXPECT_EQ(TestSupport::WidgetScreenCentre("OstrelSandboxFullScreenAd").x, 270.0f);
    auto* countdown = Engine::GameObject::Find("OstrelSandboxFullScreenAd/countdown")->GetComponent<Engine::Text>();
    // rfind with position 0 matches only at the start, so this checks how the text begins and
    // allows anything after it.
    EXPECT_EQ(countdown->GetText().rfind("Reward in 5 s", 0), 0u) << countdown->GetText();
    Engine::GameObject* unit = Engine::GameObject::Find("OstrelSandboxFullScreenAd/unit");
    EXPECT_EQ(unit->GetComponent<Engine::Text>()->GetText(), "sandbox/rewarded/0002");

    // A tap on the board's box does nothing underneath.
    const int16_t box = Tiles()[17];
    Tap(TileScreen(17));
    Step(5);
    EXPECT_EQ(Tiles()[17], box) << "the box under the ad stays closed";

    Run(2.5f);
    // A little over 2.5 of the 5 seconds have passed, so under 2.5 are left and the text says 3:
    // the countdown rounds up.
    EXPECT_EQ(countdown->GetText().rfind("Reward in 3 s", 0), 0u) << countdown->GetText();
    Shot("rewarded-countdown");
    Run(3.0f);
    // The last use of countdown, which points into the ad's objects; they are gone from the scene
    // once the ad closes.
    EXPECT_EQ(countdown->GetText(), "Reward granted");
    Shot("rewarded-granted");
    EXPECT_EQ(rewards, 1);
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxFullScreenAd/closeButton"));
    Step(2);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(Sandbox::IsShowing());
    EXPECT_EQ(Engine::GameObject::Find("OstrelSandboxFullScreenAd"), nullptr) << "gone from the screen";
    // The same tap as before, now with an effect. It also proves that the earlier one was aimed at
    // a tile that reacts.
    Tap(TileScreen(17));
    Step(5);
    EXPECT_NE(Tiles()[17], box) << "the game takes touches again";
}

TEST_F(SandboxOverlayTest, TheCloseButtonOfARewardedAdClosesItEarlyWithoutAReward) {
    int rewards = 0;
    bool closed = false;
    auto ad = ShowRewarded(&rewards, &closed);
    Run(1.0f);
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxFullScreenAd/closeButton"));
    // Runs on past the moment the five-second watch time would have ended, so a reward granted
    // after an early close would be caught.
    Run(6.0f);
    EXPECT_TRUE(closed);
    EXPECT_EQ(rewards, 0);
}

TEST_F(SandboxOverlayTest, TheConsentFormTakesItsAnswerByTouch) {
    bool dismissed = false;
    // Becomes true only if the form was dismissed without an error.
    const auto form = ShowConsentForm([&](std::optional<Ads::FormError> e) { dismissed = !e; });
    ASSERT_TRUE(form);
    auto shot = Shot("consent-form");
    EXPECT_GT(Colours(*shot, 60, 300, 480, 660), 5u) << "the question and its answers";
    const int16_t box = Tiles()[17];
    Tap(TileScreen(17));
    Step(3);
    EXPECT_EQ(Tiles()[17], box) << "the game takes no touch under the form";
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxConsentForm/acceptButton"));
    Step(2);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), Ads::ConsentStatus::Obtained);
    EXPECT_FALSE(Sandbox::State().FormShowing);
}

// The game asks the engine, not the network, whether something over it takes the keys: a full-screen ad and
// the consent form do while they are up.
TEST_F(SandboxOverlayTest, TheFullScreenAdAndTheConsentFormTakeTheInputWhileUp) {
    // The starting point: with nothing over the game, no overlay claims the input.
    EXPECT_FALSE(Engine::InputOverlays::TakeInput());
    int rewards = 0;
    bool closed = false;
    auto ad = ShowRewarded(&rewards, &closed);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(Engine::InputOverlays::TakeInput()) << "the ad is up";
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxFullScreenAd/closeButton"));
    Step(2);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(Engine::InputOverlays::TakeInput()) << "the ad has gone";

    // Opened after the ad has closed, so the input is known to be free and the next check can only
    // be about the form.
    ASSERT_TRUE(ShowConsentForm([](std::optional<Ads::FormError>) {}));
    EXPECT_TRUE(Engine::InputOverlays::TakeInput()) << "the form is up";
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxConsentForm/acceptButton"));
    Step(2);
    EXPECT_FALSE(Engine::InputOverlays::TakeInput()) << "the form has gone";
}

TEST_F(SandboxOverlayTest, TouchingTheBannerOpensItsPageAndTheCloseButtonDismissesIt) {
    Ads::BannerView banner(std::string(Ads::TestUnits::Banner), Ads::AdSize::Banner(), Ads::AdPosition::Top);
    int opened = 0, closed = 0;
    banner.OnAdFullScreenContentOpened.Subscribe([&] { ++opened; });
    banner.OnAdFullScreenContentClosed.Subscribe([&] { ++closed; });
    banner.LoadAd({});
    Step(2);
    // The touch goes through the drawn strip, unlike a test that calls Sandbox::Click directly.
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxBanner"));
    Step(2);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(Sandbox::State().Showing);
    Shot("banner-page");
    // The banner's page uses the same full-screen object and close button as a rewarded ad.
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxFullScreenAd/closeButton"));
    Step(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Sandbox::IsShowing());
}

TEST_F(SandboxOverlayTest, TheGameIsSilentWhileAFullScreenAdOrAnAdvertisersPageIsUp) {
    TestSupport::RecordingOutput output;
    Engine::AudioOutput::SetCurrent(&output);
    // Declared after output and so destroyed before it, which takes the pointer out of the engine
    // while the object still exists. It also runs when a failed ASSERT leaves the test early.
    struct Uninstall {
        ~Uninstall() { Engine::AudioOutput::SetCurrent(nullptr); }
    } uninstall;
    int rewards = 0;
    bool closed = false;
    auto ad = ShowRewarded(&rewards, &closed);
    EXPECT_TRUE(output.held) << "the rewarded ad";
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxFullScreenAd/closeButton"));
    Step(2);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(output.held) << "the game is heard again";

    // The second way to cover the game: the strip alone is not what is tested, but the page that
    // opens when it is touched.
    Ads::BannerView banner(std::string(Ads::TestUnits::Banner), Ads::AdSize::Banner(), Ads::AdPosition::Top);
    banner.LoadAd({});
    Step(2);
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxBanner"));
    Step(2);
    ASSERT_TRUE(Sandbox::IsShowing());
    EXPECT_TRUE(output.held) << "the banner's page";
    Tap(TestSupport::WidgetScreenCentre("OstrelSandboxFullScreenAd/closeButton"));
    Step(2);
    EXPECT_FALSE(output.held);
}

}  // namespace
