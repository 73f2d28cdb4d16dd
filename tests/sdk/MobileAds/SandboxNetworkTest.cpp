/*
 * These tests drive the ad sandbox from a game's side, one simulated frame at a time: a test sets
 * latency and fill, starts a load, steps frames and compares what the callbacks and events
 * reported with the sandbox's own state. Calls such as Show and Close change that state at once,
 * while the matching events arrive in a later frame, so checks made before a Step look at state
 * and checks made after it look at events. The settings and the current launch are shared by the
 * whole sandbox, which is why tests reset, relaunch or replace the world between phases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Time.h"
#include "sdk/MobileAds/BannerView.h"
#include "sdk/MobileAds/InterstitialAd.h"
#include "sdk/MobileAds/MobileAds.h"
#include "sdk/MobileAds/RewardedAd.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/MobileAds/TestUnits.h"
#include "tests/support/AdsSandbox.h"

namespace {

namespace Ads = Sdk::MobileAds;
using Ads::AdFormat;
using Ads::Sandbox;

// What one load answered, and in which frame.
struct LoadResult {
    // Kept apart from gotAd because a failed load also leaves gotAd false; this flag tells
    // "failed" from "still waiting".
    bool answered = false;
    bool gotAd = false;
    std::string error;
    // Taken inside the callback, so it is the frame of the answer and not the frame in which the
    // test looked.
    int64_t frame = 0;
    double time = 0.0;
};

// Holds the last ad of each format, so an ad outlives the callback that delivered it and the test
// can go on to show, click or destroy it.
class SandboxNetworkTest : public TestSupport::AdsSandboxTest {
protected:
    // Starts a load of the given format and unit; the result fills in when it answers.
    std::shared_ptr<LoadResult> StartLoad(AdFormat format, const std::string& unit) {
        // Shared between the caller and the callbacks, because the answer comes after this method
        // has returned and, in the relaunch test, does not come at all.
        auto result = std::make_shared<LoadResult>();
        // Captures the result by value, so each copy of this lambda stored in a callback or
        // subscription keeps the result alive.
        auto note = [result](bool gotAd, const std::optional<Ads::LoadAdError>& error) {
            result->answered = true;
            result->gotAd = gotAd;
            // A missing error becomes the empty string, which lets tests compare plain strings for
            // both outcomes.
            result->error = error ? error->GetMessage() : "";
            result->frame = Engine::Time::FrameCount();
            result->time = Engine::Time::RealtimeSinceStartupAsDouble();
        };
        switch (format) {
            case AdFormat::Interstitial:
                Ads::InterstitialAd::Load(
                    unit, {}, [this, note](std::shared_ptr<Ads::InterstitialAd> ad, std::optional<Ads::LoadAdError> e) {
                        // A failed load stores null here and so drops an ad kept from an earlier
                        // load of this format.
                        interstitial = ad;
                        note(ad != nullptr, e);
                    });
                break;
            case AdFormat::Rewarded:
                Ads::RewardedAd::Load(
                    unit, {}, [this, note](std::shared_ptr<Ads::RewardedAd> ad, std::optional<Ads::LoadAdError> e) {
                        rewarded = ad;
                        note(ad != nullptr, e);
                    });
                break;
            case AdFormat::Banner:
                // Assigning destroys the view of an earlier banner load, if there is one, after
                // the new view has been built.
                banner = std::make_unique<Ads::BannerView>(
                    unit, Ads::AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(Ads::AdSize::FullWidth),
                    Ads::AdPosition::Top);
                // A banner reports through events instead of a load callback. The subscriptions
                // stay on the view, so a second LoadAd on the same banner writes into this same
                // result.
                banner->OnBannerAdLoaded.Subscribe([note] { note(true, std::nullopt); });
                banner->OnBannerAdLoadFailed.Subscribe([note](Ads::LoadAdError e) { note(false, e); });
                banner->LoadAd({});
                break;
        }
        return result;
    }

    // Sets the latency to zero and leaves it there, so a caller that needs another latency has to
    // set it again afterwards. A failed EXPECT does not stop the test, so the returned pointer can
    // be null.
    std::shared_ptr<Ads::RewardedAd> LoadedRewarded(const std::string& unit = std::string(Ads::TestUnits::Rewarded1)) {
        Sandbox::SetLatency(0.0);
        auto result = StartLoad(AdFormat::Rewarded, unit);
        Step();
        EXPECT_TRUE(result->gotAd);
        return rewarded;
    }

    // These count as owners: a test about an ad's lifetime has to reset the member here as well as
    // its own pointer.
    std::shared_ptr<Ads::InterstitialAd> interstitial;
    std::shared_ptr<Ads::RewardedAd> rewarded;
    std::unique_ptr<Ads::BannerView> banner;
};

std::string UnitOf(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return std::string(Ads::TestUnits::Banner);
        case AdFormat::Interstitial:
            return std::string(Ads::TestUnits::Interstitial);
        case AdFormat::Rewarded:
            return std::string(Ads::TestUnits::Rewarded3);
    }
    // Reached only for a value outside the three formats above.
    return {};
}

// Each row sets one format's fill and gives the other two the opposite, so an answer that
// consulted the wrong format's setting would fail the row.
TEST_F(SandboxNetworkTest, ALoadAnswersAfterTheLatencyWithAnAdOrNoFillPerFormat) {
    const struct {
        AdFormat format;
        bool fill;
        double latency;
    } cases[] = {
        {AdFormat::Banner, true, 1.0},        {AdFormat::Banner, false, 1.0},      {AdFormat::Interstitial, true, 1.0},
        {AdFormat::Interstitial, false, 2.5}, {AdFormat::Rewarded, true, 1.0},     {AdFormat::Rewarded, false, 0.5},
        {AdFormat::Rewarded, true, 0.0},      {AdFormat::Interstitial, true, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Ads::ToString(c.format)) + (c.fill ? " fill " : " no fill ") +
                     std::to_string(c.latency));
        // Returns the served count to zero, so the check at the end of the loop body counts this
        // row's load alone.
        Sandbox::ResetForTests();
        Sandbox::SetFill(c.format, c.fill);
        // The other formats' fill must not matter.
        for (AdFormat other : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
            if (other != c.format) Sandbox::SetFill(other, !c.fill);
        ASSERT_TRUE(Sandbox::SetLatency(c.latency));
        const double start = Engine::Time::RealtimeSinceStartupAsDouble();
        const int64_t startFrame = Engine::Time::FrameCount();
        auto result = StartLoad(c.format, UnitOf(c.format));
        // The helper gives a negative number when the condition is not met, so this stops the test
        // if no answer comes, before the other fields are read.
        ASSERT_GE(StepUntil([&] { return result->answered; }), 0);
        // Holds for the rows with zero latency too: no wait still means the next frame at the
        // earliest.
        EXPECT_GT(result->frame, startFrame);
        // The tiny allowance absorbs floating-point error. The upper bound allows two and a half
        // frames at 60 a second: with a latency of 1.0 the answer must come between 1.0 and about
        // 1.042 seconds.
        EXPECT_GE(result->time - start, c.latency - 1e-9);
        EXPECT_LE(result->time - start, c.latency + 2.5 / 60.0);
        EXPECT_EQ(result->gotAd, c.fill);
        if (c.fill) {
            EXPECT_EQ(result->error, "");
        } else {
            EXPECT_NE(result->error.find("No fill"), std::string::npos) << result->error;
        }
        // Only a filled load counts as served; a no-fill answer leaves the count at zero.
        EXPECT_EQ(Sandbox::State().ServedCount, c.fill ? 1u : 0u);
    }
}

// Two different failures are told apart: a unit nobody knows, and a known unit asked for through
// the wrong format. The second message names both formats.
TEST_F(SandboxNetworkTest, UnknownUnitsAndUnitsOfAnotherFormatFailWithAClearMessage) {
    // Makes a unit outside the sandbox's own naming loadable, which the "house/rewarded/7" row
    // relies on.
    Sandbox::RegisterUnit("house/rewarded/7", AdFormat::Rewarded);
    // The rewarded rows probe the form of the name: 0005 and 9999 load, while 5 and 00a1 are
    // unknown. The banner row with 0002 also has four digits and is still unknown, so that
    // leniency does not extend to banners.
    const struct {
        AdFormat format;
        std::string unit;
        const char* message;  // empty: the load succeeds
    } cases[] = {
        {AdFormat::Interstitial, "elsewhere/interstitial/123",
         "Invalid request: the ad unit 'elsewhere/interstitial/123' is not known to Ostrel Sandbox Ads"},
        {AdFormat::Rewarded, "", "Invalid request: the ad unit '' is not known to Ostrel Sandbox Ads"},
        {AdFormat::Banner, "sandbox/banner/0002",
         "Invalid request: the ad unit 'sandbox/banner/0002' is not known to Ostrel Sandbox Ads"},
        {AdFormat::Rewarded, std::string(Ads::TestUnits::Interstitial),
         "Invalid request: the ad unit 'sandbox/interstitial/0001' is an interstitial unit, not a rewarded unit"},
        {AdFormat::Interstitial, std::string(Ads::TestUnits::Banner),
         "Invalid request: the ad unit 'sandbox/banner/0001' is a banner unit, not an interstitial unit"},
        {AdFormat::Rewarded, "house/rewarded/7", ""},
        {AdFormat::Rewarded, std::string(Ads::TestUnits::Rewarded4), ""},
        {AdFormat::Rewarded, "sandbox/rewarded/0005", ""},
        {AdFormat::Rewarded, "sandbox/rewarded/9999", ""},
        {AdFormat::Rewarded, "sandbox/rewarded/5",
         "Invalid request: the ad unit 'sandbox/rewarded/5' is not known to Ostrel Sandbox Ads"},
        {AdFormat::Rewarded, "sandbox/rewarded/00a1",
         "Invalid request: the ad unit 'sandbox/rewarded/00a1' is not known to Ostrel Sandbox Ads"},
        {AdFormat::Interstitial, "sandbox/rewarded/0005",
         "Invalid request: the ad unit 'sandbox/rewarded/0005' is a rewarded unit, not an interstitial unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        auto result = StartLoad(c.format, c.unit);
        ASSERT_GE(StepUntil([&] { return result->answered; }), 0);
        // Compares the whole text, so rewording a message in the sandbox means changing the table
        // too. An empty expected message doubles as the mark of a load that succeeds.
        EXPECT_EQ(result->error, c.message);
        EXPECT_EQ(result->gotAd, std::string(c.message).empty());
    }
}

// Pins the frame of each callback and event, and the order of those that share a frame, by writing
// them all into one journal.
TEST_F(SandboxNetworkTest, EveryAnswerComesInALaterFrameThanItsCall) {
    // With no latency, the only delay left is the rule under test.
    Sandbox::SetLatency(0.0);
    std::vector<std::string> journal;
    // Prefixes each entry with the current frame number, for example "2:loaded" for a load
    // answered in frame 2.
    auto note = [&](const char* what) { journal.push_back(std::to_string(Engine::Time::FrameCount()) + ":" + what); };

    Step();  // frame 1
    Ads::MobileAds::SetRaiseAdEventsOnMainThread(true);
    Ads::MobileAds::Initialize([&](Ads::InitializationStatus status) {
        note("initialized");
        EXPECT_EQ(status.GetAdapterStatusMap().count("OstrelSandbox"), 1u);
    });
    // Calls Load directly instead of StartLoad, so that the handlers are attached in the load
    // callback, before the test shows the ad.
    Ads::InterstitialAd::Load(std::string(Ads::TestUnits::Interstitial), {},
                              [&](std::shared_ptr<Ads::InterstitialAd> ad, std::optional<Ads::LoadAdError>) {
                                  note("loaded");
                                  interstitial = ad;
                                  ad->OnAdFullScreenContentOpened.Subscribe([&] { note("opened"); });
                                  ad->OnAdImpressionRecorded.Subscribe([&] { note("impression"); });
                                  ad->OnAdFullScreenContentClosed.Subscribe([&] { note("closed"); });
                                  ad->OnAdClicked.Subscribe([&] { note("clicked"); });
                              });
    // Neither call may have answered from within itself.
    EXPECT_TRUE(journal.empty());
    Step();  // frame 2: both answers
    ASSERT_TRUE(interstitial);
    // The sandbox counts the ad as showing straight after this call, but the opened event waits
    // for the next Step.
    interstitial->Show();
    EXPECT_TRUE(Sandbox::IsShowing());
    Step();  // frame 3: opened
    EXPECT_TRUE(Sandbox::Click());
    Step();                         // frame 4: clicked
    EXPECT_TRUE(Sandbox::Close());  // an interstitial may be closed at once
    EXPECT_FALSE(Sandbox::IsShowing());
    Step();  // frame 5: closed
    // Within a frame the order matters as well: initialization before the load, as they were
    // called, and opened before impression.
    EXPECT_EQ(journal, (std::vector<std::string>{"2:initialized", "2:loaded", "3:opened", "3:impression", "4:clicked",
                                                 "5:closed"}));
    EXPECT_TRUE(Ads::MobileAds::IsInitialized());
}

// The rows stand on both sides of a five-second watch time: closing at 4.9 seconds earns nothing,
// closing at about 5.033 seconds earns the reward. The two extra frames in that row keep it clear
// of the exact boundary.
TEST_F(SandboxNetworkTest, ARewardedAdGrantsItsRewardOnlyWhenWatchedToItsEnd) {
    const struct {
        double closeAfter;  // seconds on screen before the user closes it
        bool rewarded;
    } cases[] = {{0.0, false}, {2.0, false}, {4.9, false}, {5.0 + 2.0 / 60.0, true}, {8.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        Sandbox::ResetForTests();
        auto ad = LoadedRewarded();
        ASSERT_TRUE(ad);
        int rewards = 0;
        bool closed = false;
        bool rewardBeforeClose = false;
        // Looks at the reward count at the moment of closing, because the final counts alone could
        // not show which of the two came first.
        ad->OnAdFullScreenContentClosed.Subscribe([&] {
            closed = true;
            rewardBeforeClose = rewards > 0;
        });
        ad->Show([&](Ads::Reward reward) {
            ++rewards;
            EXPECT_EQ(reward.Amount, 1.0);
        });
        StepSeconds(c.closeAfter);
        // Read before Close, while there is still an ad on screen to ask about.
        EXPECT_EQ(Sandbox::ShownAdWatched(), c.rewarded);
        EXPECT_TRUE(Sandbox::IsShowing()) << "the ad stays up until the user acts";
        ASSERT_TRUE(Sandbox::Close());
        // Two more seconds of frames give a late or repeated reward time to show up before the
        // counts are checked.
        Step(120);
        EXPECT_TRUE(closed);
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_EQ(rewardBeforeClose, c.rewarded);
        EXPECT_FALSE(Sandbox::IsShowing());
    }
}

TEST_F(SandboxNetworkTest, TheWatchTimeIsASetting) {
    ASSERT_TRUE(Sandbox::SetRewardedWatchSeconds(2.0));
    auto ad = LoadedRewarded();
    int rewards = 0;
    ad->Show([&](Ads::Reward) { ++rewards; });
    // No frame has passed since Show, so the full watch time is still left.
    EXPECT_NEAR(Sandbox::WatchRemaining(), 2.0, 1e-9);
    Step(60);
    // Sixty frames make one second. The tolerance is wider than above because the time is now the
    // sum of many small steps.
    EXPECT_NEAR(Sandbox::WatchRemaining(), 1.0, 1e-6);
    // The remaining second takes 60 frames, and the test pins the reward to the 61st.
    EXPECT_EQ(StepUntil([&] { return rewards == 1; }), 61);
    EXPECT_EQ(Sandbox::WatchRemaining(), 0.0);
    EXPECT_FALSE(Sandbox::SetRewardedWatchSeconds(-1.0));
    EXPECT_FALSE(Sandbox::SetLatency(-0.5));
    // The rejected negative value must leave the old setting alone, which here is the zero set by
    // LoadedRewarded and not the default.
    EXPECT_EQ(Sandbox::Latency(), 0.0);
}

TEST_F(SandboxNetworkTest, AnAdCanBeShownOnceAndAShowThatCannotHappenFailsLater) {
    auto ad = LoadedRewarded();
    Sandbox::SetLatency(0.0);
    auto other = StartLoad(AdFormat::Interstitial, std::string(Ads::TestUnits::Interstitial));
    Step();
    ASSERT_TRUE(interstitial);
    std::vector<std::string> failures;
    // The casts give both elements one type, which the braced list needs. The handler keeps a raw
    // pointer to its ad, valid here because both ads are held until the test ends.
    for (Ads::FullScreenAd* a :
         {static_cast<Ads::FullScreenAd*>(ad.get()), static_cast<Ads::FullScreenAd*>(interstitial.get())})
        a->OnAdFullScreenContentFailed.Subscribe(
            [&failures, a](Ads::AdError e) { failures.push_back(a->GetAdUnitId() + ": " + e.GetMessage()); });

    EXPECT_TRUE(ad->CanShowAd());
    ad->Show(nullptr);
    // Show uses the ad up at once, without waiting for the opened event.
    EXPECT_FALSE(ad->CanShowAd());
    interstitial->Show();  // another ad is up
    // A refused Show does not use the ad up, so it could still be shown later.
    EXPECT_TRUE(interstitial->CanShowAd());
    EXPECT_TRUE(failures.empty());
    Step();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "sandbox/interstitial/0001: Another ad or the consent form is on screen");
    // Clears the screen first, so the next failure can only be about the ad having been used and
    // not about another ad being up.
    Sandbox::Close();
    ad->Show(nullptr);  // used already
    Step();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1], "sandbox/rewarded/0001: The ad has been shown already; load a new one");
    EXPECT_FALSE(Sandbox::IsShowing());

    interstitial->Destroy();
    EXPECT_FALSE(interstitial->CanShowAd());
    interstitial->Show();
    Step();
    // The count is still the two earlier failures, so the Show after Destroy added none.
    EXPECT_EQ(failures.size(), 2u) << "a destroyed ad raises nothing";
    EXPECT_FALSE(Sandbox::IsShowing());
}

TEST_F(SandboxNetworkTest, ADroppedAdOnScreenStaysUntilClosedAndStillReports) {
    auto ad = LoadedRewarded();
    int closed = 0;
    int rewards = 0;
    ad->OnAdFullScreenContentClosed.Subscribe([&] { ++closed; });
    ad->Show([&](Ads::Reward) { ++rewards; });
    // Observes the ad without owning it. The test then gives up both of its owners, the local
    // pointer and the fixture's member.
    std::weak_ptr<Ads::RewardedAd> watch = ad;
    ad.reset();
    rewarded.reset();
    EXPECT_FALSE(watch.expired()) << "the network keeps the ad on screen alive";
    // One second more than the five-second watch time, so the reward is due before the close.
    StepSeconds(6.0);
    Sandbox::Close();
    Step();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closed, 1);
    // Once the close has been reported the network lets go too, and the ad is freed.
    EXPECT_TRUE(watch.expired());
}

TEST_F(SandboxNetworkTest, BannerLoadsShowsHidesAndOpensItsPageOnAClick) {
    Sandbox::SetLatency(0.0);
    std::vector<std::string> journal;
    auto result = StartLoad(AdFormat::Banner, std::string(Ads::TestUnits::Banner));
    banner->OnAdClicked.Subscribe([&] { journal.push_back("clicked"); });
    banner->OnAdFullScreenContentOpened.Subscribe([&] { journal.push_back("opened"); });
    banner->OnAdFullScreenContentClosed.Subscribe([&] { journal.push_back("closed"); });
    EXPECT_FALSE(Sandbox::Click()) << "nothing on screen to click yet";
    Step();
    ASSERT_TRUE(result->gotAd);
    // A loaded banner appears by itself; no call to Show was needed.
    EXPECT_TRUE(banner->IsVisible());
    Ads::SandboxState state = Sandbox::State();
    EXPECT_EQ(state.BannerUnit, "sandbox/banner/0001");
    EXPECT_TRUE(state.BannerLoaded);
    EXPECT_TRUE(state.BannerVisible);

    banner->Hide();
    EXPECT_FALSE(Sandbox::State().BannerVisible);
    // A hidden banner takes no click, although it has been loaded.
    EXPECT_FALSE(Sandbox::Click());
    banner->Show();
    EXPECT_TRUE(Sandbox::Click());
    // The click puts the advertiser's page up at once as the shown ad, with the banner's format;
    // the events follow in the next frame.
    ASSERT_TRUE(Sandbox::State().Showing);
    EXPECT_EQ(Sandbox::State().Showing->Format, AdFormat::Banner);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"clicked", "opened"}));
    Sandbox::Close();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"clicked", "opened", "closed"}));

    banner->Destroy();
    EXPECT_TRUE(banner->IsDestroyed());
    EXPECT_FALSE(Sandbox::State().BannerLoaded);
    banner->LoadAd({});
    Step(3);
    EXPECT_EQ(result->answered, true);
    // The first load had already marked the result as answered, so it is the served count that
    // shows the second request went nowhere.
    EXPECT_EQ(Sandbox::State().ServedCount, 1u) << "a destroyed banner loads nothing";
}

// The first load would answer near frame 60 and the second, started at frame 30, near frame 90.
// The check at frame 70 falls between the two, and the one at frame 100 comes after both.
TEST_F(SandboxNetworkTest, ANewerBannerLoadAnswersInsteadOfAnOlderOne) {
    Sandbox::SetLatency(1.0);
    auto result = StartLoad(AdFormat::Banner, std::string(Ads::TestUnits::Banner));
    int loads = 0;
    banner->OnBannerAdLoaded.Subscribe([&] { ++loads; });
    Step(30);
    banner->LoadAd({});
    Step(40);
    EXPECT_EQ(loads, 0) << "the first load was superseded";
    Step(30);
    EXPECT_EQ(loads, 1);
}

TEST_F(SandboxNetworkTest, AHandlerMayDestroyTheBannerItListensTo) {
    Sandbox::SetLatency(0.0);
    auto result = StartLoad(AdFormat::Banner, std::string(Ads::TestUnits::Banner));
    int impressions = 0;
    banner->OnAdImpressionRecorded.Subscribe([&] { ++impressions; });
    // Destroys the view while it is raising this very event. The zero impressions below show that
    // nothing further reaches the destroyed banner's handlers.
    banner->OnBannerAdLoaded.Subscribe([&] { banner.reset(); });
    Step();
    EXPECT_FALSE(banner);
    EXPECT_EQ(impressions, 0);
    EXPECT_FALSE(Sandbox::State().BannerLoaded);
}

TEST_F(SandboxNetworkTest, TheAdaptiveBannerSizeFollowsTheScreenWidth) {
    // The pixel heights follow from the screen width over 360 points: 1080 gives 3 pixels a point,
    // so 54 points are 162 pixels, and 540 gives 1.5, so they are 81. At 300 that ratio would fall
    // below one and is held at one.
    const struct {
        int screenWidth, screenHeight;
        int requested;
        int width, height;
        float heightPixels;
    } cases[] = {
        {1080, 1920, Ads::AdSize::FullWidth, 360, 54, 162.0f},
        {540, 960, Ads::AdSize::FullWidth, 360, 54, 81.0f},
        {1080, 1920, 320, 320, 50, 150.0f},                  // at least 50 points high
        {1080, 1920, 1000, 1000, 90, 270.0f},                // at most 90
        {300, 600, Ads::AdSize::FullWidth, 300, 50, 50.0f},  // a point is at least a pixel
    };
    for (const auto& c : cases) {
        // Has to come before the size is made, since the full width and the pixel height both
        // depend on the screen.
        Engine::Application::SetScreen(c.screenWidth, c.screenHeight);
        const Ads::AdSize size = Ads::AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(c.requested);
        EXPECT_EQ(size.Width(), c.width);
        EXPECT_EQ(size.Height(), c.height);
        EXPECT_FLOAT_EQ(size.HeightInPixels(), c.heightPixels);
    }
}

TEST_F(SandboxNetworkTest, TheServedRecordSaysWhetherTheRequestCameFromTheBuilder) {
    Sandbox::SetLatency(0.0);
    // Builds the view directly because StartLoad sends a default request, and here the two
    // requests must differ in how they were made.
    banner = std::make_unique<Ads::BannerView>(std::string(Ads::TestUnits::Banner), Ads::AdSize::Banner(),
                                               Ads::AdPosition::Bottom);
    banner->LoadAd(Ads::AdRequestBuilder().CreateAdRequest());
    Step();
    banner->LoadAd(Ads::AdRequest());
    Step();
    const Ads::SandboxState state = Sandbox::State();
    // Stops the test before the indexing below if a load is missing. Records are kept in the order
    // the loads were served.
    ASSERT_EQ(state.Served.size(), 2u);
    EXPECT_TRUE(state.Served[0].FromBuilder);
    EXPECT_FALSE(state.Served[1].FromBuilder);
}

TEST_F(SandboxNetworkTest, ARelaunchDropsViewsAndPendingAnswersButKeepsTheSettings) {
    Sandbox::SetLatency(3.0);
    Sandbox::SetFill(AdFormat::Interstitial, false);
    Sandbox::SetConsentUpdateAnswer(Ads::ConsentUpdateAnswer::Required);
    auto shown = LoadedRewarded();  // latency 0 for this one
    shown->Show(nullptr);
    // LoadedRewarded has set the latency to zero, so it is raised again to keep the next two loads
    // waiting.
    Sandbox::SetLatency(3.0);
    auto pending = StartLoad(AdFormat::Rewarded, std::string(Ads::TestUnits::Rewarded2));
    auto bannerResult = StartLoad(AdFormat::Banner, std::string(Ads::TestUnits::Banner));
    // The rewarded load and the banner load; the load of the ad on screen has already been
    // answered.
    ASSERT_EQ(Sandbox::State().PendingLoads, 2);

    Sandbox::Relaunch();
    const Ads::SandboxState state = Sandbox::State();
    EXPECT_FALSE(state.Showing);
    EXPECT_EQ(state.PendingLoads, 0);
    EXPECT_EQ(state.BannerUnit, "");
    EXPECT_EQ(Sandbox::Latency(), 3.0);
    EXPECT_FALSE(Sandbox::Fill(AdFormat::Interstitial));
    EXPECT_EQ(Sandbox::GetConsentUpdateAnswer(), Ads::ConsentUpdateAnswer::Required);
    // Longer than the three-second latency, so an answer that had survived the relaunch would have
    // come by now.
    StepSeconds(4.0);
    EXPECT_FALSE(pending->answered);
    EXPECT_FALSE(bannerResult->answered);
    EXPECT_TRUE(banner->IsDestroyed()) << "a view of the last launch is dead";

    // Goes further than Relaunch, which kept the settings: this one returns them to their
    // defaults.
    Sandbox::ResetForTests();
    EXPECT_EQ(Sandbox::Latency(), Sandbox::DefaultLatency);
    EXPECT_TRUE(Sandbox::Fill(AdFormat::Interstitial));
    EXPECT_EQ(Sandbox::GetConsentUpdateAnswer(), Ads::ConsentUpdateAnswer::NotRequired);
}

TEST_F(SandboxNetworkTest, TheEndOfItsWorldEndsTheLaunchToo) {
    Sandbox::SetLatency(2.0);
    auto shown = LoadedRewarded();
    shown->Show(nullptr);
    Sandbox::SetLatency(2.0);
    bool answered = false;
    Ads::RewardedAd::Load(std::string(Ads::TestUnits::Rewarded2), {},
                          [&](std::shared_ptr<Ads::RewardedAd>, std::optional<Ads::LoadAdError>) { answered = true; });
    ASSERT_TRUE(Sandbox::IsShowing());

    // Two statements, so that the old world is gone before the new one is built. A single
    // assignment would build the new world while the old one still stood.
    world.reset();
    world = std::make_unique<Engine::World>();
    EXPECT_FALSE(Sandbox::IsShowing());
    EXPECT_EQ(Sandbox::State().PendingLoads, 0);
    EXPECT_EQ(Sandbox::Latency(), 2.0) << "the settings stay";
    // 200 frames are about 3.3 seconds, well past the two-second latency of the abandoned load.
    Step(200);
    EXPECT_FALSE(answered) << "no answer of the last launch reaches the new one";
    // The new world gets an overlay of its own when the network is used again.
    Sandbox::SetLatency(0.0);
    auto again = StartLoad(AdFormat::Rewarded, std::string(Ads::TestUnits::Rewarded2));
    Step();
    EXPECT_TRUE(again->gotAd);
}

}  // namespace
