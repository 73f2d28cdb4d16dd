/*
 * Drives the ads and game services test scenes through an app session: each test starts a scene by
 * name, presses its buttons with simulated pointer input, steps frames and then reads the ad
 * sandbox, the active scene or the log. Start has to come before the helpers that step frames,
 * because it creates the session they use. The sandbox, the facades, the scene registry and the
 * application settings are process-wide, so the fixture resets them to keep tests apart. Ad loads
 * take time in the sandbox, so the ad tests run past its latency before they look at what is
 * showing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Session.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneManager.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/Social/Social.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiHelpers.h"
#include "thirdparties/Ads/Ads.h"
#include "thirdparties/Ads/Test/PanelTestAds.h"
#include "thirdparties/Ads/Test/TestAds.h"
#include "thirdparties/GameServices/GameServices.h"

namespace {

using Sdk::MobileAds::AdFormat;
using Sdk::MobileAds::Sandbox;

// A run started in one of the developers' test scenes, as --scene starts it, on the desktop's platform.
class TestScenesTest : public ::testing::Test {
protected:
    // The application is reset first so that the platform and data directory set after it stay in
    // force for the test.
    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        dir = TestSupport::ScratchDir("ostrel-test-scenes-test");
        Engine::Application::SetDataDirectory(dir.string());
        // Reloading has to follow the change of data directory, or preferences held from an
        // earlier test could carry over into this one.
        Engine::PlayerPrefs::Reload();
        // A fixed virtual start time keeps the run independent of the machine's clock.
        Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(1'700'000'000.0));
        Engine::SceneManager::ClearRegistry();
        Sandbox::ResetForTests();
        Sdk::Social::Social::ResetForTests();
        Ostrel::ThirdParties::GameServices::GameServices::ResetForTests();
    }
    void TearDown() override {
        // The session goes first, while the services and the registry it was launched with are
        // still in place; the scratch directory goes last, once nothing should be using it.
        session.reset();
        Sandbox::ResetForTests();
        Ostrel::ThirdParties::Ads::Ads::ResetForTests();
        Ostrel::ThirdParties::GameServices::GameServices::ResetForTests();
        Engine::SceneManager::ClearRegistry();
        Engine::Application::ResetForTests();
        std::filesystem::remove_all(dir);
    }

    void Start(const std::string& scene) {
        session = std::make_unique<App::Session>(App::Session::SceneSetup(scene));
        session->Launch();
        ASSERT_TRUE(session->RunUntilReady(10));
    }
    // With no active scene this gives an empty string, so a comparison with a scene name fails
    // instead of dereferencing null.
    std::string ActiveScene() const {
        const Engine::Scene* s = Engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Backend().Frame();
    }
    // Converts seconds to frames at 60 a second. The cast drops any fraction and the extra frame
    // makes up for it, so the run is not cut short: 0.2 s gives 12 + 1 = 13 frames.
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0) + 1); }
    // A finger on the centre of the button, as the console's click does.
    void Click(const std::string& path) {
        Engine::GameObject* button = Engine::GameObject::Find(path);
        ASSERT_NE(button, nullptr) << path;
        const Engine::Vector2 p = TestSupport::WidgetScreenCentre(button);
        // The position is reported before the press so that the press lands on the button. Press
        // and release each get a frame of their own; reported within one frame, they might not be
        // seen as a click.
        Engine::Input::ReportPointerPosition(p);
        Engine::Input::ReportPointerButton(true);
        Frames(1);
        Engine::Input::ReportPointerButton(false);
        Frames(1);
    }

    std::filesystem::path dir;
    std::unique_ptr<App::Session> session;
};

TEST_F(TestScenesTest, TheInterstitialButtonFetchesOneAndShowsItOnceLoaded) {
    Start("TestAds");
    // Set before the click so that it applies to the load the click starts. The click itself takes
    // two frames, about 0.03 s, so the load is still pending at the first checks, and the 0.7 s
    // run then outlasts it.
    Sandbox::SetLatency(0.5);
    Click("PanelTestAds/ShowIntersitial");
    EXPECT_FALSE(Sandbox::IsShowing()) << "not before it has loaded";
    EXPECT_EQ(Sandbox::State().PendingLoads, 1);
    Run(0.7);
    ASSERT_TRUE(Sandbox::State().Showing);
    EXPECT_EQ(Sandbox::State().Showing->Format, AdFormat::Interstitial);
    EXPECT_TRUE(Sandbox::Close());
}

TEST_F(TestScenesTest, TheRewardedButtonShowsTheRewardedAdOnceLoaded) {
    Start("TestAds");
    Click("PanelTestAds/ShowRewarded");
    Run(Sandbox::Latency() + 0.2);
    ASSERT_TRUE(Sandbox::State().Showing);
    EXPECT_EQ(Sandbox::State().Showing->Format, AdFormat::Rewarded);
}

TEST_F(TestScenesTest, TheBannerButtonOnlyFetchesAndALoadedBannerChangesNothing) {
    Start("TestAds");
    Click("PanelTestAds/ShowBanner");
    Run(Sandbox::Latency() + 0.2);
    const auto state = Sandbox::State();
    EXPECT_EQ(state.BannerUnit, Ostrel::ThirdParties::Ads::PanelTestAds::bannerUnit) << "a banner was made";
    EXPECT_FALSE(state.BannerVisible) << "the scene never calls the banner show";
    EXPECT_FALSE(state.Showing);

    // Whatever reports a loaded banner, the callback object leaves it be.
    Ostrel::ThirdParties::Ads::TestAds callbacks;
    // The callback is called by hand on a fresh object, with the unit the scene just fetched. The
    // following 0.2 s give a show or a new load time to appear if the callback had started one.
    callbacks.OnAdsLoaded(Ostrel::ThirdParties::Ads::Ads::AdTypes::BANNER, std::string(state.BannerUnit));
    Run(0.2);
    EXPECT_FALSE(Sandbox::State().BannerVisible);
    EXPECT_FALSE(Sandbox::State().Showing);
    EXPECT_EQ(Sandbox::State().PendingLoads, 0);
}

TEST_F(TestScenesTest, TheScenesLeadToEachOtherAndTheFacadesKeepTheirFirstCallbackObject) {
    Start("TestAds");
    // Kept so that the pointer can be compared after four scene changes; a facade rebuilt along
    // the way would normally have another address.
    Ostrel::ThirdParties::Ads::Ads* ads = Ostrel::ThirdParties::Ads::Ads::Instance();
    ASSERT_NE(ads, nullptr);
    // The steps form a chain: each button belongs to the scene the step before it opened, so they
    // cannot be reordered on their own. The last one ends in "TestAds", which the clicks after the
    // loop rely on.
    const struct {
        const char* button;
        const char* scene;
    } route[] = {
        {"PanelTestAds/GoToGameServicesScene", "TestGameServices"},
        {"PanelTestGameServices/GoToAdsScene", "TestAds"},
        {"PanelTestAds/GoToInAppsScene", "TestInApps"},
        {"PanelTestInApps/GoToAdsScene", "TestAds"},
    };
    for (const auto& step : route) {
        Click(step.button);
        // Extra frames let the scene change finish before the active scene is read.
        Frames(2);
        EXPECT_EQ(ActiveScene(), step.scene) << step.button;
    }
    EXPECT_EQ(Ostrel::ThirdParties::Ads::Ads::Instance(), ads) << "the facade outlives the scenes";

    // Back in "TestAds" the first visit's callback object still answers: a fetched interstitial still shows.
    Click("PanelTestAds/ShowIntersitial");
    Run(Sandbox::Latency() + 0.2);
    ASSERT_TRUE(Sandbox::State().Showing);
    EXPECT_EQ(Sandbox::State().Showing->Format, AdFormat::Interstitial);
}

TEST_F(TestScenesTest, TheGameServicesPanelInitialisesTheFacadeOnItsFirstFrame) {
    using Ostrel::ThirdParties::GameServices::GameServices;
    // Checked before the scene starts, so that the instance found afterwards must have come from
    // starting it.
    ASSERT_EQ(GameServices::Instance(), nullptr);
    Start("TestGameServices");
    EXPECT_NE(GameServices::Instance(), nullptr);
    for (const char* button : {"Authenticate", "ShowAchievementsUI", "ShowLeaderboardUI", "SignOut"}) {
        // A new capture for each button, so that an exception logged by one is not counted against
        // the next.
        Engine::LogCapture log;
        Click(std::string("PanelTestGameServices/") + button);
        Run(0.2);
        EXPECT_EQ(log.Count(Engine::LogType::Exception), 0) << button;
        EXPECT_EQ(ActiveScene(), "TestGameServices");
    }
}

}  // namespace
