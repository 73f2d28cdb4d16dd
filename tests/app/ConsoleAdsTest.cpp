/*
 * Drives the console's ads commands against an in-process session whose only scene holds a probe
 * in place of the game. The tests load and show ads through the network's own API, then check both
 * the command's answer and the callbacks the game would get. A command's answer shows the new
 * state at once, while the callbacks arrive in a later frame, hence the steps between a command
 * and the checks on its callbacks. The last test starts the executable instead, to cover the
 * launch flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/Time.h"
#include "engine/Platform/PlayerPrefs.h"
#include "sdk/MobileAds/BannerView.h"
#include "sdk/MobileAds/ConsentForm.h"
#include "sdk/MobileAds/InterstitialAd.h"
#include "sdk/MobileAds/RewardedAd.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/MobileAds/TestUnits.h"
#include "tests/support/Process.h"
#include "tests/support/ScratchDir.h"

namespace {

using Json = nlohmann::json;
namespace Ads = Sdk::MobileAds;

// Stands in for the game: up once started.
class AdsProbe : public Engine::Component {
public:
    // Static, so that the session's readiness check can reach the probe without a pointer to it.
    static inline AdsProbe* live = nullptr;
    void Awake() override { live = this; }
    void OnDestroy() override {
        // Clears the pointer only if it is still this probe's, so that the end of an older one
        // cannot wipe out a newer one.
        if (live == this) live = nullptr;
    }
};

// The ads commands over an in-process session; the test plays the game's part through the network's own API.
class ConsoleAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from fresh process-wide state, and the data directory is set before the session
        // is made, so that the launch already uses the scratch folder.
        Engine::ProcessState::FreshProcess();
        dataDir = TestSupport::ScratchDir("ostrel-console-ads-test");
        Engine::Application::SetDataDirectory(dataDir.string());
        // Registers the scene, names it as the one to start in, and says when the launch counts as
        // finished: once the probe has started.
        session = std::make_unique<App::Session>(App::Session::Setup{
            [] {
                Engine::SceneManager::RegisterScene(
                    "AdsProbeScene", [] { Engine::GameObject::Create("AdsProbe")->AddComponent<AdsProbe>(); });
            },
            "AdsProbeScene",
            [] { return AdsProbe::live && AdsProbe::live->Started(); },
        });
        session->Launch();
        // A failure here skips the test body, which could not run without the console made on the
        // next line; TearDown still runs.
        ASSERT_TRUE(session->RunUntilReady());
        console = std::make_unique<App::Console>(*session, input, output);
    }
    void TearDown() override {
        // The banner goes first, while the session it was made in still exists.
        banner.reset();
        session.reset();
        Engine::ProcessState::FreshProcess();
        std::filesystem::remove_all(dataDir);
    }

    // Passes the answer through text, so that the tests compare plain Json values whatever type
    // Execute returns.
    Json Ask(const std::string& line) { return Json::parse(console->Execute(line).dump()); }

    // A rewarded ad of the first unit, loaded and shown; counts its reward and its close.
    void ShowRewarded() {
        // With no latency, one step is enough for the load to arrive; the default of one second
        // would outlast it.
        Ask("ads latency 0");
        Ads::RewardedAd::Load(
            std::string(Ads::TestUnits::Rewarded1), {},
            [this](std::shared_ptr<Ads::RewardedAd> ad, std::optional<Ads::LoadAdError>) { rewarded = ad; });
        Ask("step");
        // Guards the calls on the ad below. A failure leaves only this helper, and the calling
        // test goes on.
        ASSERT_TRUE(rewarded);
        rewarded->OnAdFullScreenContentClosed.Subscribe([this] { ++closes; });
        rewarded->Show([this](Ads::Reward) { ++rewards; });
    }

    // Declared first, so it is destroyed after the other members.
    Engine::LogCapture log;
    std::filesystem::path dataDir;
    std::unique_ptr<App::Session> session;
    std::istringstream input;
    std::ostringstream output;
    std::unique_ptr<App::Console> console;
    std::shared_ptr<Ads::RewardedAd> rewarded;
    std::unique_ptr<Ads::BannerView> banner;
    int rewards = 0;
    int closes = 0;
};

TEST_F(ConsoleAdsTest, BadArgumentsAreRefused) {
    // The last cases include well-formed commands, refused because the session starts with no ad
    // or consent form on screen.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"ads bogus", "usage: ads"},
        {"ads fill", "usage: ads fill"},
        {"ads fill video on", "TYPE: 'video' is not banner, interstitial or rewarded"},
        {"ads fill banner maybe", "fill: 'maybe' is neither on nor off"},
        {"ads fill banner on extra", "usage: ads fill"},
        {"ads latency", "usage: ads latency"},
        {"ads latency -1", "SECONDS: from 0 to 86400, or never"},
        {"ads latency soon", "SECONDS: 'soon' is not a finite number"},
        {"ads latency inf", "not a finite number"},
        {"ads consent maybe", "STATUS: 'maybe' is not unknown, required, not-required, obtained or error"},
        {"ads consent", "usage: ads consent"},
        {"ads form yes", "answer: 'yes' is not accept, decline or error"},
        {"ads form accept", "no consent form is on screen"},
        {"ads watch", "no full-screen ad is on screen"},
        {"ads watch 3", "usage: ads watch"},
        {"ads close", "no full-screen ad is on screen"},
        {"ads click", "nothing to click"},
    };
    for (const auto& c : cases) {
        const Json answer = Ask(c.line);
        EXPECT_EQ(answer.at("ok"), false) << c.line;
        // A missing error reads as empty text, so the check fails with the answer printed instead
        // of throwing.
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << c.line << " gave " << answer.dump();
    }
}

TEST_F(ConsoleAdsTest, SettingsShowInTheState) {
    Json state = Ask("ads");
    EXPECT_EQ(state.at("ok"), true);
    EXPECT_EQ(state.at("showing"), nullptr);
    EXPECT_EQ(state.at("consent"), (Json{{"status", "unknown"},
                                         {"formShowing", false},
                                         {"nextUpdate", "not-required"},
                                         {"personalisedAds", false}}));
    EXPECT_EQ(state.at("latency"), 1.0);
    state = Ask("ads fill interstitial off");
    EXPECT_EQ(state.at("fill"), (Json{{"banner", true}, {"interstitial", false}, {"rewarded", true}}));
    // Asks the sandbox itself, to show that the command changed it and did not merely echo its
    // argument.
    EXPECT_FALSE(Ads::Sandbox::Fill(Ads::AdFormat::Interstitial));
    EXPECT_EQ(Ask("ads latency 2.5").at("latency"), 2.5);
    // The latency is then a word instead of a number, so whoever reads the state must expect both.
    EXPECT_EQ(Ask("ads latency never").at("latency"), "never");
    // Sets what the next consent update will report.
    EXPECT_EQ(Ask("ads consent required").at("consent").at("nextUpdate"), "required");
    EXPECT_EQ(Ads::Sandbox::GetConsentUpdateAnswer(), Ads::ConsentUpdateAnswer::Required);
}

TEST_F(ConsoleAdsTest, WatchRunsTheFramesToTheEndThenClosesAndTheGameHearsInTheNextFrame) {
    ShowRewarded();
    Json state = Ask("step");
    EXPECT_EQ(state.at("ok"), true);
    Json showing = Ask("ads").at("showing");
    EXPECT_EQ(showing.at("type"), "rewarded");
    EXPECT_EQ(showing.at("unit"), "sandbox/rewarded/0001");
    EXPECT_EQ(showing.at("rewardGranted"), false);

    const double before = Engine::Time::RealtimeSinceStartupAsDouble();
    const Json watched = Ask("ads watch");
    ASSERT_EQ(watched.at("ok"), true) << watched.dump();
    EXPECT_EQ(watched.at("showing"), nullptr);
    // The ad lasts 5 seconds and the step above used one frame of 1/60, so watching takes about
    // 4.983 seconds more. The margin is a frame and a half, 0.025 seconds.
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartupAsDouble() - before, 5.0 - 1.0 / 60.0, 1.5 / 60.0);
    EXPECT_EQ(rewards, 0) << "reward and close reach the game in the next frame";
    EXPECT_EQ(closes, 0);
    Ask("step");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(ConsoleAdsTest, CloseEndsARewardedAdWithoutItsReward) {
    ShowRewarded();
    // Stops just short of the 5 seconds that earn the reward.
    Ask("run 4.9");
    EXPECT_EQ(Ask("ads close").at("showing"), nullptr);
    // Leaves time well past the ad's full length, so a reward paid late would be noticed.
    Ask("run 2");
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(ConsoleAdsTest, ClickOpensTheBannersPageAndCloseDismissesIt) {
    Ask("ads latency 0");
    banner = std::make_unique<Ads::BannerView>(std::string(Ads::TestUnits::Banner), Ads::AdSize::Banner(),
                                               Ads::AdPosition::Top);
    int opened = 0, closed = 0;
    // Subscribed before anything is loaded or clicked, so neither event can be missed.
    banner->OnAdFullScreenContentOpened.Subscribe([&] { ++opened; });
    banner->OnAdFullScreenContentClosed.Subscribe([&] { ++closed; });
    banner->LoadAd({});
    Ask("step");
    EXPECT_EQ(Ask("ads").at("banner"), (Json{{"unit", "sandbox/banner/0001"}, {"loaded", true}, {"visible", true}}));
    const Json clicked = Ask("ads click");
    // The whole object is compared, so a banner's page must not carry the rewardGranted field that
    // a rewarded ad has.
    EXPECT_EQ(clicked.at("showing"), (Json{{"type", "banner"}, {"unit", "sandbox/banner/0001"}}));
    Ask("step");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Ask("ads watch").at("ok"), true) << "a page has nothing to watch: it is closed at once";
    Ask("step");
    EXPECT_EQ(closed, 1);
}

TEST_F(ConsoleAdsTest, FormAnswersTheConsentFormOnScreen) {
    // This only prepares the answer; the update on the next line is what asks for it, and the step
    // delivers it before the form is loaded.
    Ask("ads consent required");
    Ads::ConsentInformation::Update({}, nullptr);
    Ask("step");
    std::shared_ptr<Ads::ConsentForm> form;
    Ads::ConsentForm::Load([&](std::shared_ptr<Ads::ConsentForm> f, std::optional<Ads::FormError>) { form = f; });
    Ask("step");
    ASSERT_TRUE(form);
    // Stays empty until the form reports back, which tells "never called" apart from both an error
    // and a clean dismissal.
    std::optional<std::string> dismissed;
    form->Show([&](std::optional<Ads::FormError> e) { dismissed = e ? e->GetMessage() : "ok"; });
    EXPECT_EQ(Ask("ads").at("consent").at("formShowing"), true);
    const Json answered = Ask("ads form accept");
    // The form is gone and the consent obtained in the command's own answer; the game's callback
    // needs the step below.
    EXPECT_EQ(answered.at("consent").at("formShowing"), false);
    EXPECT_EQ(answered.at("consent").at("status"), "obtained");
    Ask("step");
    EXPECT_EQ(dismissed, "ok");
}

TEST(ConsoleAdsFlagTest, TheLaunchFlagSetsWhatConsentUpdatesReport) {
    const std::filesystem::path dir = TestSupport::ScratchDir("ostrel-ads-flag-test");
    // The console reads one command from its input, which then ends, and the process is expected
    // to exit with 0.
    const auto result = TestSupport::RunProcess(
        TestSupport::GameBinary(), {"--headless", "--console", "--data-dir", dir.string(), "--ads-consent", "required"},
        "ads\n");
    // Removed before the first check, so that a failed run leaves no folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    // The answer to a command is one line of JSON, so only the first line of the output is parsed.
    const Json answer = Json::parse(result.Stdout.substr(0, result.Stdout.find('\n')));
    EXPECT_EQ(answer.at("consent").at("nextUpdate"), "required");

    // A value outside the known answers is refused like any other bad command line, with exit code
    // 2 and the flag named.
    const auto bad = TestSupport::RunProcess(TestSupport::GameBinary(), {"--headless", "--ads-consent", "sure"});
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_NE(bad.Stderr.find("--ads-consent"), std::string::npos);
}

}  // namespace
