/*
 * Tests the ads controller in a running game against a sandbox network whose fill, latency and
 * consent answers each test can set. Requests go from the controller to the provider, and the
 * answers come back as callbacks; a reward is only noted there and paid in the controller's next
 * step, so many checks depend on the exact frame. Settings that should shape the first loads have
 * to be made before the launch, which starts fetching at once. Two clocks matter: the limits
 * between shows and fetches follow the realtime clock, which a test can hold still, while the
 * overlay's timeout follows the game time that steps advance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "game/Game.h"
#include "game/ThirdParties/AdsController.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UILoadingAd.h"
#include "sdk/MobileAds/ConsentInformation.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"
#include "thirdparties/Ads/Ads.h"
#include "thirdparties/Ads/AdsObjectEditor.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using AdTypes = Ostrel::ThirdParties::Ads::Ads::AdTypes;
using Sdk::MobileAds::AdFormat;
using Sdk::MobileAds::Sandbox;

// The controller through the facade, the Android provider and the sandbox network, in the running game.
class AdsControllerTest : public TestSupport::GameTest {
protected:
    // The replaced clock reads a member of this fixture, so it has to be removed before the
    // fixture is gone, even when a test ended early on a failed ASSERT.
    void TearDown() override {
        Engine::Time::SetRealtimeSource(nullptr);
        GameTest::TearDown();
    }

    Merge::AdsController& Controller() const { return Merge::Game::Ads(); }
    static const Merge::ThirdpartiesConfig::AdsConfig& Config() { return Merge::Game::ThirdpartiesConfig().Ads(); }
    static std::string Shop() { return Config().Rewarded(Merge::RewardedZone::Shop); }
    // Dereferences the record directly, so it may be called only for the id of a configured zone
    // and only while the game runs.
    const Merge::AdsController::RewardedInfo& Zone(const std::string& id) const { return *Controller().Rewarded(id); }
    static bool OverlayShown() { return Merge::Game::UILoadingAd()->GetGameObject()->ActiveSelf(); }
    static bool LogoShown() { return Merge::Game::UIBoard()->logoObject->ActiveSelf(); }
    static Merge::UIInfoPopup& Info() { return *Merge::Game::UIInfoPopup(); }
    // Gives an empty string when no ad is up, so a comparison with a unit's id then fails cleanly
    // instead of reading a missing value.
    static std::string ShowingUnit() {
        const auto state = Sandbox::State();
        return state.Showing ? state.Showing->Unit : "";
    }

    // Steps frames until the condition holds; false if it did not within that many seconds.
    bool RunUntil(const std::function<bool()>& condition, float seconds) {
        // Counts 60 frames to the second. The condition is tested before each step, so one that
        // already holds costs no frame, and the function returns in the very frame in which it
        // comes true.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    // Steps until the ad on screen has granted its reward.
    void Watch() {
        // Returns with the ad still up and no step taken after the grant. The tests rely on that
        // gap to look at the state between the reward and its payment.
        ASSERT_TRUE(RunUntil([] { return Sandbox::State().Showing && Sandbox::State().Showing->RewardGranted; }, 8.0f));
    }

    // From now on the controller's clock reads `now` (seconds), moved by the test alone.
    void HoldClock(double start) {
        // The starting value is set before the source is installed, so the clock never shows a
        // leftover time from an earlier case.
        now = start;
        Engine::Time::SetRealtimeSource([this] { return now; });
    }
    // Moves the realtime clock first and then runs one frame, so the controller sees the new time
    // in that frame. Calling it again with the same time advances the game but not the clock.
    void StepAt(double t) {
        now = t;
        Step();
    }

    // Compares whole messages, so a line that merely contains the text doesn't count. That makes
    // an expected count of exactly 1 meaningful.
    int Lines(const Engine::LogCapture& log, const std::string& line) const {
        int n = 0;
        for (const auto& entry : log.Entries()) n += entry.Message == line ? 1 : 0;
        return n;
    }

    double now = 0.0;
};

// The log is captured before the launch, since the requests are made during start-up. Only the
// first eight lines of the controller are compared in order; the answers of the network may follow
// them.
TEST_F(AdsControllerTest, StartUpInitialisesAndRequestsEverythingInOrderThenAsksForConsent) {
    Engine::LogCapture log;
    StoreState(DoneState());
    Launch();
    std::vector<std::string> lines;
    for (const auto& entry : log.Entries())
        if (entry.Message.rfind("PALBRIX: ", 0) == 0) lines.push_back(entry.Message);
    // Guards the range taken below, which reads eight elements.
    ASSERT_GE(lines.size(), 8u);
    const std::vector<std::string> expected = {
        "PALBRIX: Ads Init: sandbox-app~0001" + std::string(52, '-'),
        "PALBRIX: Fetching Banner: sandbox/banner/0001",
        "PALBRIX: Showing Banner",
        "PALBRIX: Fetching Interstitial: sandbox/interstitial/0001",
        "PALBRIX: Fetching Rewarded: sandbox/rewarded/0001",
        "PALBRIX: Fetching Rewarded: sandbox/rewarded/0002",
        "PALBRIX: Fetching Rewarded: sandbox/rewarded/0003",
        "PALBRIX: Fetching Rewarded: sandbox/rewarded/0004",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), expected);
    EXPECT_EQ(Controller().Rewardeds().size(), 4u) << "one record per zone, four different units";
    EXPECT_TRUE(RunUntil([&] { return Controller().BannerLoaded(); }, 2.0f));
    for (const char* line :
         {"PALBRIX: OnAdsLoaded: BANNER", "PALBRIX: OnAdsLoaded: INTERSTITIAL", "PALBRIX: OnAdsLoaded: VIDEOREWARDED"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(Sandbox::State().Consent, Sdk::MobileAds::ConsentStatus::NotRequired)
        << "the consent update was asked for";
}

// Fixes the limit as strictly more than 60 s, counted from the request and not from the ad's
// appearance. A second request at 1060 s is refused, and one at the next representable time is
// granted.
TEST_F(AdsControllerTest, AnInterstitialShowsAtMostOnceAMinute) {
    // Seconds after a first show (at 1000 s) when the shop asks again, and whether that shows.
    const struct {
        // The third value is built from the next float above 1060. The controller keeps its time
        // as a float, so a smaller step in double precision could round back to 1060 and test the
        // wrong side of the limit.
        double later;
        bool firstAppeared;
        bool shown;
    } cases[] = {
        {30.0, true, false},
        {60.0, true, false},
        {std::nextafter(1060.0f, 2000.0f) - 1000.0, true, true},
        {61.0, true, true},
        // A show that never appeared on screen counts all the same.
        {45.0, false, false},
        {61.0, false, true},
    };
    for (const auto& c : cases) {
        StoreState(DoneState());
        Launch();
        // With no latency, the fetch that follows the close is answered within the few frames
        // allowed for it below.
        Sandbox::SetLatency(0.0);
        ASSERT_TRUE(RunUntil([&] { return Controller().InterstitialLoaded(); }, 2.0f));
        HoldClock(1000.0);
        if (!c.firstAppeared) Sandbox::SetFill(AdFormat::Interstitial, false);
        if (!c.firstAppeared) {
            // The controller believes in a loaded interstitial that the provider no longer holds.
            Ostrel::ThirdParties::Ads::Ads::FetchInterstitialAd(Config().InterstitialId);
        }
        EXPECT_EQ(Controller().LastTimeInterstitialShowed(), 0.0f);
        Controller().ShowInterstitial();
        EXPECT_TRUE(OverlayShown());
        // The time is recorded by the request itself, before any step has put the ad on screen.
        // That is why a show that fails to appear still uses up the minute.
        EXPECT_EQ(Controller().LastTimeInterstitialShowed(), 1000.0f);
        StepAt(1000.0);
        StepAt(1000.0);
        EXPECT_EQ(Sandbox::IsShowing(), c.firstAppeared);
        if (c.firstAppeared) {
            Sandbox::Close();
            for (int i = 0; i < 4; ++i) StepAt(1000.0);
            ASSERT_TRUE(Controller().InterstitialLoaded()) << "fetched again after its close";
        } else {
            Sandbox::SetFill(AdFormat::Interstitial, true);
        }
        ASSERT_FALSE(Sandbox::IsShowing());
        // The overlay has gone (by the close, or by itself after 10 s of game time while the clock stood).
        for (int i = 0; i < 11 * 60; ++i) StepAt(1000.0);
        ASSERT_FALSE(OverlayShown());
        now = 1000.0 + c.later;
        Controller().ShowInterstitial();
        StepAt(now);
        StepAt(now);
        const char* after = c.firstAppeared ? "" : " after a show that never appeared";
        // A refused request must leave the recorded time at 1000; if it moved the time, repeated
        // requests would put off the next show again and again.
        EXPECT_EQ(Controller().LastTimeInterstitialShowed(), c.shown ? static_cast<float>(now) : 1000.0f)
            << c.later << after;
        EXPECT_EQ(OverlayShown(), c.shown) << c.later << after;
        // Only a held ad can appear; after the failed fetch the controller still believes in one.
        if (c.firstAppeared) {
            EXPECT_EQ(Sandbox::IsShowing(), c.shown) << c.later;
        }
        Sandbox::Close();
        // The normal clock comes back before the game quits, so the next case launches without the
        // held time of this one.
        Engine::Time::SetRealtimeSource(nullptr);
        Quit();
    }
}

TEST_F(AdsControllerTest, WithoutALoadedInterstitialTheShopsRequestDoesNothing) {
    Sandbox::SetFill(AdFormat::Interstitial, false);
    StoreState(DoneState());
    Launch();
    // Gives the start-up load time to fail, so the request meets a controller that knows it has no
    // interstitial.
    Run(1.5f);
    Controller().ShowInterstitial();
    EXPECT_FALSE(OverlayShown());
    // A request that shows nothing must not start the minute either, or it would block the next ad
    // that does load.
    EXPECT_EQ(Controller().LastTimeInterstitialShowed(), 0.0f);
    Step(3);
    EXPECT_FALSE(Sandbox::IsShowing());
}

// Checks the 30 s limit between fetches for all three formats with the same steps: fetched at
// 1000, not again at exactly 1030, but again at the next float above it.
TEST_F(AdsControllerTest, AtThirtySecondsExactlyNothingIsFetchedAgainJustAfterItIs) {
    for (const AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        // Nothing of that kind ever loads, so the controller keeps fetching it by the 30-second rule.
        Sandbox::SetFill(format, false);
        StoreState(DoneState());
        Launch();
        Run(1.5f);
        HoldClock(1000.0);
        Step();  // everything not loaded is fetched now, at 1000 s
        // Reads the time of the last fetch from the place where the controller keeps it for this
        // format; for rewarded ads that is the record of one zone, here the shop's.
        const auto lastFetch = [&] {
            switch (format) {
                case AdFormat::Banner:
                    return Controller().LastTimeBannerFetched();
                case AdFormat::Interstitial:
                    return Controller().LastTimeInterstitialFetched();
                case AdFormat::Rewarded:
                    return Zone(Shop()).LastTimeFetched;
            }
            return 0.0f;
        };
        ASSERT_EQ(lastFetch(), 1000.0f) << Sdk::MobileAds::ToString(format);
        // The pending loads have to fail before the log is captured. Their error lines would
        // otherwise land in a capture that is expected to stay empty.
        Run(0.5f);  // the failed loads answer meanwhile (the clock stands still)
        Engine::LogCapture log;
        StepAt(1030.0);
        EXPECT_EQ(lastFetch(), 1000.0f) << Sdk::MobileAds::ToString(format) << ": not at 30.0 s exactly";
        EXPECT_EQ(log.Entries().size(), 0u);
        // Stepping in float precision again gives the smallest later time the controller can tell
        // from 1030.
        const double justAfter = std::nextafter(1030.0f, 2000.0f);
        StepAt(justAfter);
        EXPECT_EQ(lastFetch(), static_cast<float>(justAfter)) << Sdk::MobileAds::ToString(format);
        Engine::Time::SetRealtimeSource(nullptr);
        Quit();
        // Undoes the switched-off fill, so the next format is the only one that fails to load.
        Sandbox::ResetForTests();
    }
}

// Reward and close both arrive between two frames, and each of them calls for a new fetch. One
// step must pay once, fetch once and clear both marks, with nothing left over to act on later.
TEST_F(AdsControllerTest, ARewardEarnedAndClosedBeforeTheNextFramePaysOnceAndFetchesOnce) {
    StoreState(DoneState());
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Zone(Shop()).IsLoaded; }, 2.0f));
    int paid = 0;
    Controller().ShowRewarded(Shop(), [&] { ++paid; });
    EXPECT_TRUE(OverlayShown());
    ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 1.0f));
    EXPECT_EQ(ShowingUnit(), Shop());
    Watch();
    Sandbox::Close();  // in the same frame as the reward: both answers come before the next step
    // Captured after both answers, so the count below covers only what the controller's own steps
    // fetch.
    Engine::LogCapture log;
    Step();
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(Zone(Shop()).ShouldGiveReward == false && Zone(Shop()).ShouldFetch == false);
    EXPECT_FALSE(Zone(Shop()).IsLoaded);
    EXPECT_EQ(Lines(log, "PALBRIX: Fetching Rewarded: " + Shop()), 1);
    Run(2.0f);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Lines(log, "PALBRIX: Fetching Rewarded: " + Shop()), 1);
    EXPECT_TRUE(Zone(Shop()).IsLoaded) << "the new ad has loaded";
    Run(0.3f);
    EXPECT_FALSE(OverlayShown());
}

// The opposite order to the case above: the reward is paid in a step of its own while the ad is
// still up, and the close that comes later must not pay a second time.
TEST_F(AdsControllerTest, ARewardEarnedBeforeTheCloseIsPaidAtTheNextStepAndTheCloseFetchesOnceMore) {
    StoreState(DoneState());
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Zone(Shop()).IsLoaded; }, 2.0f));
    int paid = 0;
    Controller().ShowRewarded(Shop(), [&] { ++paid; });
    ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 1.0f));
    Watch();
    EXPECT_EQ(paid, 0) << "never inside the SDK's callback";
    ASSERT_TRUE(RunUntil([&] { return paid == 1; }, 0.1f));
    EXPECT_TRUE(Sandbox::IsShowing()) << "paid while the ad is still up, once it granted the reward";
    Sandbox::Close();
    Run(2.0f);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(Zone(Shop()).IsLoaded);
}

// The reward starts the next fetch; when the player stays on the finished ad past the load latency, the new ad
// has loaded before the old one closes. The close must not forget it: the provider ignores fetches of a unit it
// holds a loaded ad for, so a zone marked not loaded then would never show again.
TEST_F(AdsControllerTest, AZoneWhoseNextAdLoadedBeforeTheCloseStaysLoadedAndShowsAgain) {
    // Every zone goes through the same sequence, since each has its own unit and its own record of
    // what is loaded.
    for (const Merge::RewardedZoneDef& def : Merge::RewardedZones) {
        StoreState(DoneState());
        Launch();
        const std::string zone = Config().Rewarded(def.zone);
        ASSERT_TRUE(RunUntil([&] { return Zone(zone).IsLoaded; }, 2.0f)) << zone;
        int paid = 0;
        Controller().ShowRewarded(zone, [&] { ++paid; });
        ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 1.0f)) << zone;
        Watch();
        Run(1.5f);  // the successor loads while the finished ad is still up
        // Makes sure that the situation under test has really come about: the provider holds the
        // next ad while the finished one is still on screen.
        ASSERT_TRUE(Ostrel::ThirdParties::Ads::Ads::isRewardedVideoReady(zone)) << zone;
        Sandbox::Close();
        Run(0.5f);
        EXPECT_EQ(paid, 1) << zone;
        EXPECT_TRUE(Zone(zone).IsLoaded) << zone << ": the provider holds a loaded ad";
        // The second show proves that the mark on the record matches what the provider holds. This
        // ad is not watched, so its action is never due.
        Controller().ShowRewarded(zone, [&] { ++paid; });
        EXPECT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 1.0f)) << zone << ": the next tap shows an ad";
        EXPECT_EQ(ShowingUnit(), zone);
        Quit();
        Sandbox::ResetForTests();
    }
}

TEST_F(AdsControllerTest, ClosingARewardedAdWithoutTheRewardPaysNothing) {
    StoreState(DoneState());
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Zone(Shop()).IsLoaded; }, 2.0f));
    int paid = 0;
    Controller().ShowRewarded(Shop(), [&] { ++paid; });
    ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 1.0f));
    // Too short a stay for the reward. After the close the zone still has to be fetched again, or
    // its next request would find nothing loaded.
    Run(2.0f);
    Engine::LogCapture log;
    Sandbox::Close();
    Step(2);
    EXPECT_EQ(Lines(log, "PALBRIX: OnClose: VIDEOREWARDED"), 1);
    EXPECT_EQ(Lines(log, "PALBRIX: Fetching Rewarded: " + Shop()), 1) << "the zone is fetched again";
    Run(0.3f);
    EXPECT_FALSE(OverlayShown());
    // Leaves time for a payment that comes late and for the new ad to load.
    Run(10.0f);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(Zone(Shop()).IsLoaded);
    EXPECT_FALSE(Zone(Shop()).ShouldGiveReward);
}

// A request made before the load is kept as a wish to show the ad on arrival. A second one
// replaces the action of the first and starts no further load, so one ad pays one action.
TEST_F(AdsControllerTest, OfTwoRequestsBeforeTheLoadOnlyTheSecondActionRunsAndOneAdShows) {
    Sandbox::SetLatency(3.0);
    StoreState(DoneState());
    Launch();
    ASSERT_FALSE(Zone(Shop()).IsLoaded);
    int first = 0;
    int second = 0;
    Controller().ShowRewarded(Shop(), [&] { ++first; });
    Step();
    Controller().ShowRewarded(Shop(), [&] { ++second; });
    EXPECT_TRUE(Zone(Shop()).ShowOnFetched);
    // One banner, one interstitial and four zones make six loads; a second load for the shop would
    // make seven.
    EXPECT_EQ(Sandbox::State().PendingLoads, 6) << "no second load for the zone: banner, interstitial, four zones";
    ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 4.0f));
    Watch();
    Sandbox::Close();
    Run(1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Sandbox::IsShowing()) << "shown once";
    // Served lists the ads the network has delivered. With a latency of 3 s the successor can't
    // have arrived in the 1 s after the close, so a count of 2 would mean a second load had been
    // made.
    uint64_t shopAdsServed = 0;
    for (const auto& served : Sandbox::State().Served) shopAdsServed += served.Unit == Shop() ? 1 : 0;
    EXPECT_EQ(shopAdsServed, 1u) << "one ad for both requests (its successor is still loading)";
}

// The overlay giving up is not the end of the request. It goes after 10 s, but the wish to show
// the ad stays, and the ad comes up when its 20 s load ends.
TEST_F(AdsControllerTest, TheOverlayHidesItselfAfterTenSecondsAndALateAdShowsAtOnce) {
    Sandbox::SetLatency(20.0);
    StoreState(DoneState());
    Launch();
    int paid = 0;
    Controller().ShowRewarded(Shop(), [&] { ++paid; });
    EXPECT_TRUE(OverlayShown());
    Run(9.5f);
    EXPECT_TRUE(OverlayShown());
    Run(1.0f);
    EXPECT_FALSE(OverlayShown()) << "hidden by itself after 10 s and its fade";
    EXPECT_TRUE(Zone(Shop()).ShowOnFetched) << "still waiting";
    // About 10.5 s of the 20 s have passed, so 11 s more are enough to reach the load's end.
    ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 11.0f));
    EXPECT_EQ(ShowingUnit(), Shop());
    EXPECT_FALSE(Zone(Shop()).ShowOnFetched);
    Watch();
    Sandbox::Close();
    Step(2);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsControllerTest, AFailedLoadWhileThePlayerWaitsEndsInSorryWithNothingPaid) {
    Sandbox::SetFill(AdFormat::Rewarded, false);
    StoreState(DoneState());
    Launch();
    // Lets the start-up loads fail while nobody is waiting, so the popup below can only come from
    // the player's own request.
    Run(1.5f);
    int paid = 0;
    Controller().ShowRewarded(Shop(), [&] { ++paid; });
    EXPECT_TRUE(OverlayShown());
    ASSERT_TRUE(RunUntil([] { return Info().IsOpen(); }, 2.0f));
    EXPECT_EQ(Info().headerText->GetText(), "Sorry!");
    EXPECT_EQ(Info().infoText->GetText(), "There are no videos available right now, please try again later.");
    Run(0.3f);
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(Zone(Shop()).ShowOnFetched);
    // A later load (the 30-second rule) does not show the ad or pay the old request.
    Sandbox::SetFill(AdFormat::Rewarded, true);
    // Longer than the 30 s between fetches, so the zone is fetched again and this time loads. The
    // failed request was dropped with the message, so the ad is kept and not shown.
    Run(32.0f);
    EXPECT_TRUE(Zone(Shop()).IsLoaded);
    EXPECT_FALSE(Sandbox::IsShowing());
    EXPECT_EQ(paid, 0);
}

// The same failure as above but with no request waiting: it may appear in the log, yet neither the
// popup nor the overlay may disturb the player.
TEST_F(AdsControllerTest, AFailedLoadWhileNobodyWaitsOnlyLogs) {
    Engine::LogCapture log;
    Sandbox::SetFill(AdFormat::Rewarded, false);
    StoreState(DoneState());
    Launch();
    Run(1.5f);
    EXPECT_GE(Lines(log, "PALBRIX: OnError: VIDEOREWARDED (No fill: Ostrel Sandbox Ads has no rewarded ad for '" +
                             Shop() + "' right now)"),
              1);
    EXPECT_FALSE(Info().IsOpen());
    EXPECT_FALSE(OverlayShown());
}

// Answers that name no known zone must not reach any record. A request for the shop is left
// waiting on purpose, since its action is what a wrongly assigned reward would pay.
TEST_F(AdsControllerTest, ARewardForNoZoneOrAnUnknownZoneIsIgnored) {
    const std::string zones[] = {"", "sandbox/rewarded/0099"};
    for (const std::string& zone : zones) {
        StoreState(DoneState());
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Zone(Shop()).IsLoaded; }, 2.0f));
        int paid = 0;
        Controller().ShowRewarded(Shop(), [&] { ++paid; });
        Controller().OnReward(AdTypes::VIDEOREWARDED, "any", zone);
        Controller().OnClose(AdTypes::VIDEOREWARDED, "any", zone);
        Controller().OnAdsLoaded(AdTypes::VIDEOREWARDED, zone);
        Step(2);
        EXPECT_EQ(paid, 0) << "zone '" << zone << "'";
        // Looking up an unknown id must not create a record for it, so the number stays at the
        // four configured zones.
        EXPECT_EQ(Controller().Rewardeds().size(), 4u) << "no record made for it";
        EXPECT_FALSE(Zone(Shop()).ShouldGiveReward);
        // The shop's own ad still pays the shop.
        ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 1.0f));
        Watch();
        Sandbox::Close();
        Step(2);
        EXPECT_EQ(paid, 1);
        Quit();
    }
}

TEST_F(AdsControllerTest, TheEditorProvidersZonelessRewardPaysNoScreen) {
    StoreState(DoneState());
    Launch();
    int paid = 0;
    // Every zone gets a waiting action, so a reward without a zone would be noticed whichever
    // record it was credited to.
    for (const auto& [id, info] : Controller().Rewardeds()) Controller().ShowRewarded(id, [&] { ++paid; });
    Ostrel::ThirdParties::Ads::AdsObjectEditor editor;
    // The running controller is handed over as the listener, so this provider's answers take the
    // same way in as those of the real one.
    editor.InitWithAppId(Config().AppId, &Controller());
    for (const auto& [id, info] : Controller().Rewardeds()) editor.FetchRewardedVideoAd(id);
    Step(2);
    EXPECT_EQ(paid, 0);
    for (const auto& [id, info] : Controller().Rewardeds()) EXPECT_FALSE(info.ShouldGiveReward) << id;
}

// Hiding the logo depends on a banner having loaded once, not on one being loaded now. After the
// reload fails the space stays without the logo.
TEST_F(AdsControllerTest, TheLogoGoesWithTheFirstBannerAndStaysHiddenAfterItCloses) {
    Sandbox::SetLatency(3.0);
    StoreState(DoneState());
    Launch();
    EXPECT_TRUE(LogoShown()) << "until a banner comes";
    ASSERT_TRUE(RunUntil([&] { return Controller().BannerLoaded(); }, 4.0f));
    // The logo is switched by the controller's step and not by the load itself, so one frame is
    // needed after the load.
    Step();
    EXPECT_FALSE(LogoShown());
    EXPECT_TRUE(Sandbox::State().BannerVisible);
    // The player follows the banner; its reload after the advertiser's page fails.
    Sandbox::SetFill(AdFormat::Banner, false);
    ASSERT_TRUE(Sandbox::Click());
    Step(2);
    ASSERT_TRUE(Sandbox::Close());
    Step(2);
    EXPECT_FALSE(Controller().BannerLoaded());
    Run(5.0f);
    EXPECT_FALSE(Sandbox::State().BannerLoaded);
    EXPECT_FALSE(LogoShown());
    // Something else showing the logo again is undone by the next step.
    Merge::Game::UIBoard()->ActivateLogo(true);
    Step();
    EXPECT_FALSE(LogoShown());
}

// Start-up and two repeats fit into 65 s; a third repeat would be due only after 90 s. Each fetch
// also asks for the banner to be shown, so both lines appear equally often.
TEST_F(AdsControllerTest, ABannerThatNeverLoadsIsFetchedAgainEveryThirtySecondsAndTheLogoStays) {
    Sandbox::SetFill(AdFormat::Banner, false);
    Engine::LogCapture log;
    StoreState(DoneState());
    Launch();
    Run(65.0f);
    EXPECT_EQ(Lines(log, "PALBRIX: Fetching Banner: sandbox/banner/0001"), 3)
        << "at start-up, after 30 s and after 60 s";
    EXPECT_EQ(Lines(log, "PALBRIX: Showing Banner"), 3);
    EXPECT_TRUE(LogoShown());
    EXPECT_FALSE(Info().IsOpen()) << "a banner failure is only logged";
}

// Runs through the possible answers to the consent update and to the form. Accepting and declining
// both settle the question, an error is logged, and in no case does a further form follow or do
// the banners stop.
TEST_F(AdsControllerTest, TheConsentFormIsShownAgainForAsLongAsTheStatusStaysRequired) {
    using Sdk::MobileAds::ConsentUpdateAnswer;
    using Sdk::MobileAds::FormAnswer;
    const struct {
        ConsentUpdateAnswer update;
        std::vector<FormAnswer> answers;  // the player's answers, one per form shown
        int forms;                        // how many forms the player saw
        bool error;
    } cases[] = {
        {ConsentUpdateAnswer::NotRequired, {}, 0, false},
        {ConsentUpdateAnswer::Error, {}, 0, true},
        {ConsentUpdateAnswer::Required, {FormAnswer::Accept}, 1, false},
        // A decline is an answer too: the form does not come back by itself.
        {ConsentUpdateAnswer::Required, {FormAnswer::Decline}, 1, false},
        {ConsentUpdateAnswer::Required, {FormAnswer::Error}, 1, true},
    };
    for (const auto& c : cases) {
        // The consent status outlives a restart of the game, as the second launch below relies on,
        // so each case has to clear it or it would inherit the answer of the case before.
        Sdk::MobileAds::ConsentInformation::Reset();
        Sandbox::SetConsentUpdateAnswer(c.update);
        Engine::LogCapture log;
        StoreState(DoneState());
        Launch();
        int forms = 0;
        for (FormAnswer answer : c.answers) {
            ASSERT_TRUE(RunUntil([] { return Sandbox::State().FormShowing; }, 3.0f)) << "form " << forms + 1;
            ++forms;
            EXPECT_TRUE(Controller().ConsentForm() != nullptr);
            ASSERT_TRUE(Sandbox::AnswerForm(answer));
        }
        Run(3.0f);
        EXPECT_FALSE(Sandbox::State().FormShowing) << "no further form";
        EXPECT_EQ(forms, c.forms);
        EXPECT_EQ(log.Count(Engine::LogType::Error) > 0, c.error) << static_cast<int>(c.update);
        EXPECT_TRUE(Controller().BannerLoaded()) << "ads go on as before";
        // Only a real answer gives the status Obtained, so the restart is left out for cases
        // without a form and for a form that failed.
        if (!c.answers.empty() && c.answers.back() != FormAnswer::Error) {
            const bool accepted = c.answers.back() == FormAnswer::Accept;
            EXPECT_EQ(Sandbox::State().Consent, Sdk::MobileAds::ConsentStatus::Obtained);
            EXPECT_EQ(Sandbox::State().PersonalisedAds, accepted);
            // Once obtained, a later start asks no more.
            Quit();
            Launch();
            Run(3.0f);
            EXPECT_FALSE(Sandbox::State().FormShowing);
            EXPECT_EQ(Sandbox::State().Consent, Sdk::MobileAds::ConsentStatus::Obtained);
            ASSERT_FALSE(Sandbox::State().Served.empty());
            // The choice must hold for every ad of the second run: personalised after an
            // acceptance, not personalised after a decline.
            for (const auto& ad : Sandbox::State().Served) EXPECT_EQ(ad.Personalised, accepted) << ad.Unit;
        }
        Quit();
        Sandbox::ResetForTests();
    }
    // Clears the last stored answer, so tests that run later don't start with a consent already
    // given.
    Sdk::MobileAds::ConsentInformation::Reset();
}

// Loading and consent run side by side. An ad takes on the consent at the time it is served, so
// those already loaded stay non-personalised after the player accepts.
TEST_F(AdsControllerTest, AdsComeWithoutWaitingForConsentAndStayNonPersonalisedUntilItIsObtained) {
    Sandbox::SetConsentUpdateAnswer(Sdk::MobileAds::ConsentUpdateAnswer::Required);
    StoreState(DoneState());
    Launch();
    ASSERT_TRUE(RunUntil([] { return Sandbox::State().FormShowing; }, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return Controller().BannerLoaded() && Zone(Shop()).IsLoaded; }, 2.0f))
        << "the ads do not wait for the form";
    // A copy taken before the form is answered, so the ads served later can't mix with the ones
    // checked here.
    const auto served = Sandbox::State().Served;
    ASSERT_GE(served.size(), 6u) << "banner, interstitial and the four zones";
    for (const auto& ad : served) EXPECT_FALSE(ad.Personalised) << ad.Unit << ": consent still required";
    ASSERT_TRUE(Sandbox::AnswerForm(Sdk::MobileAds::FormAnswer::Accept));
    Run(1.0f);
    // The next ad, after one was used, comes personalised.
    int paid = 0;
    // Uses up the shop's ad from before the consent, which makes the controller fetch a successor.
    // That successor is the first one served to the shop under the new answer.
    Controller().ShowRewarded(Shop(), [&] { ++paid; });
    ASSERT_TRUE(RunUntil([] { return Sandbox::IsShowing(); }, 1.0f));
    Watch();
    Sandbox::Close();
    // Time for the successor to load, so that it is the last entry in the list of served ads.
    Run(1.5f);
    EXPECT_EQ(paid, 1);
    ASSERT_FALSE(Sandbox::State().Served.empty());
    EXPECT_EQ(Sandbox::State().Served.back().Unit, Shop());
    EXPECT_TRUE(Sandbox::State().Served.back().Personalised);
    Sdk::MobileAds::ConsentInformation::Reset();
}

// Opens the shop twice by its real button to tie the request to the end of the opening animation
// and to the one-minute limit. The game is not restarted in between, so the time of the first show
// still counts.
TEST_F(AdsControllerTest, TheShopAsksForAnInterstitialWhenItsOpeningAnimationEnds) {
    Merge::GameData state = DoneState();
    state.HighestPieceDiscovered = 8;
    StoreState(state);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Controller().InterstitialLoaded(); }, 2.0f));
    for (int opening = 0; opening < 2; ++opening) {
        Tap(TestSupport::WidgetScreenCentre("UIBoard/shopButton"));
        // Stops inside the opening animation, where no ad may cover the screen yet; the 0.3 s that
        // follow run past its end.
        Run(0.1f);
        EXPECT_FALSE(Sandbox::IsShowing()) << "not before the animation ends";
        Run(0.3f);
        // The first opening shows one; the second, a few seconds later, is within the minute.
        EXPECT_EQ(Sandbox::IsShowing(), opening == 0) << "opening " << opening + 1;
        if (opening == 0) {
            EXPECT_EQ(Sandbox::State().Showing->Format, AdFormat::Interstitial);
            EXPECT_TRUE(OverlayShown());
            Sandbox::Close();
            // Covers the overlay's fade and the load of the next interstitial. With that one
            // loaded, only the minute can be the reason why the second opening shows nothing.
            Run(1.5f);
            EXPECT_FALSE(OverlayShown());
            EXPECT_TRUE(Controller().InterstitialLoaded()) << "the next one is fetched after the close";
        }
        Tap(TestSupport::WidgetScreenCentre("UIShop/closeButton"));
        Run(0.3f);
    }
}

}  // namespace
