/*
 * Checks how ads travel from the static facade through a platform's provider to the sandbox
 * network or a hosting page, and how the answers come back to a recorder as lines of text. The
 * tests fetch, step the world, show, step again and compare the recorded lines with the expected
 * ones. Answers from the mobile and host providers need frames to arrive, so the number of frames
 * between two checks is part of what is tested. Facade, sandbox, platform and current host are
 * process-wide, which is why the fixtures and the fake host put them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/HostAds.h"
#include "sdk/MobileAds/AdTypes.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/MobileAds/TestUnits.h"
#include "tests/support/AdsRecorder.h"
#include "tests/support/WorldFixture.h"
#include "thirdparties/Ads/Ads.h"
#include "thirdparties/Ads/AdsFactory.h"
#include "thirdparties/Ads/AdsObjectAndroid.h"
#include "thirdparties/Ads/AdsObjectEditor.h"
#include "thirdparties/Ads/AdsObjectHost.h"
#include "thirdparties/Ads/AdsObjectIOS.h"
#include "thirdparties/Ads/OstrelRewardedAd.h"

namespace {

using Ostrel::ThirdParties::Ads::Ads;
using Ostrel::ThirdParties::Ads::AdsFactory;
using Ostrel::ThirdParties::Ads::AdsObject;
using Ostrel::ThirdParties::Ads::AdsObjectAndroid;
using Ostrel::ThirdParties::Ads::AdsObjectEditor;
using Ostrel::ThirdParties::Ads::AdsObjectIOS;
using Ostrel::ThirdParties::Ads::MobileAdsObject;
using Ostrel::ThirdParties::Ads::OstrelRewardedAd;
using Sdk::MobileAds::AdFormat;
using Sdk::MobileAds::Sandbox;
using Strings = std::vector<std::string>;

// Held as std::string so that the expected lines can be put together with +.
const std::string banner(Sdk::MobileAds::TestUnits::Banner);
const std::string interstitial(Sdk::MobileAds::TestUnits::Interstitial);
const std::string rewarded(Sdk::MobileAds::TestUnits::Rewarded1);
const std::string rewarded2(Sdk::MobileAds::TestUnits::Rewarded2);
const std::string network(Sdk::MobileAds::NetworkName);

// A world with the sandbox network and the facade as a new process finds them.
class AdsProviderTest : public TestSupport::WorldTest {
protected:
    // The world comes first, then the sandbox, then the facade; TearDown takes them down in the
    // opposite order.
    void SetUp() override {
        WorldTest::SetUp();
        Sandbox::ResetForTests();
        Ads::ResetForTests();
    }
    void TearDown() override {
        Ads::ResetForTests();
        Sandbox::ResetForTests();
        WorldTest::TearDown();
    }
    // Frames of 1/60 s for that long.
    void Run(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The checks rely on Take handing over the calls made since the last Take, so a Take with its
    // result unused drops the lines of the preparation.
    TestSupport::AdsRecorder recorder;
};

// A plain TEST without a world: choosing a provider needs no more than the platform value.
TEST(AdsFactoryTest, TheProviderFollowsThePlatform) {
    const struct {
        Engine::RuntimePlatform platform;
        bool android;
        bool ios;
    } cases[] = {
        {Engine::RuntimePlatform::Android, true, false},
        {Engine::RuntimePlatform::IPhonePlayer, false, true},
        {Engine::RuntimePlatform::Other, false, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<AdsObject> provider = AdsFactory::InitAdsObject(c.platform);
        // A dynamic_cast of a null pointer is null, so the row for Other passes both type checks
        // with no provider at all.
        EXPECT_EQ(dynamic_cast<AdsObjectIOS*>(provider.get()) != nullptr, c.ios) << static_cast<int>(c.platform);
        EXPECT_EQ(dynamic_cast<AdsObjectAndroid*>(provider.get()) != nullptr, c.android)
            << static_cast<int>(c.platform);
        EXPECT_EQ(provider == nullptr, !c.android && !c.ios);
        // The running platform's choice is the same function.
        Engine::Application::SetPlatform(c.platform);
        // The overload without an argument reads the platform set just above.
        const std::unique_ptr<AdsObject> running = AdsFactory::InitAdsObject();
        EXPECT_EQ(running == nullptr, provider == nullptr);
        EXPECT_EQ(dynamic_cast<AdsObjectIOS*>(running.get()) != nullptr, c.ios);
    }
    // The platform is process-wide and no fixture restores it here, so the last row's value would
    // stay for later tests in this process.
    Engine::Application::ResetForTests();
}

// The calls are made with no instance at all; each has to cope with that by itself, and none may
// create one as a side effect.
TEST_F(AdsProviderTest, BeforeInitNothingIsForwardedAndNothingIsReady) {
    EXPECT_EQ(Ads::Instance(), nullptr);
    EXPECT_FALSE(Ads::isRewardedVideoReady(rewarded));
    EXPECT_FALSE(Ads::isBannerReady());
    EXPECT_FALSE(Ads::isInterstitialReady());
    Ads::FetchRewardedVideoAd(rewarded);
    Ads::FetchInterstitialAd(interstitial);
    Ads::ShowVideoRewardedWithZone(rewarded);
    EXPECT_EQ(Ads::Instance(), nullptr) << "fetches and shows make no instance";
    // Looks past the facade: the network must not have been asked either.
    EXPECT_EQ(Sandbox::State().PendingLoads, 0);
}

// The second call differs in both arguments, app id and callback object, so taking over either one
// could be noticed.
TEST_F(AdsProviderTest, ASecondInitChangesNothing) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    TestSupport::AdsRecorder other;
    Ads::Init("sandbox-app~0001", &recorder);
    // Kept to compare addresses after the second call; an equal instance with a new provider would
    // still fail.
    Ads* instance = Ads::Instance();
    AdsObject* provider = instance->Provider();
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(Sandbox::State().EventsOnMainThread);
    Ads::Init("another-app", &other);
    EXPECT_EQ(Ads::Instance(), instance);
    EXPECT_EQ(Ads::Instance()->Provider(), provider);
    Ads::FetchRewardedVideoAd(rewarded);
    // 90 frames, time enough for the initialization and the load to answer. A single
    // OnInitialization in the list shows that the second Init did not start the network again for
    // the first callback.
    Run(1.5);
    EXPECT_EQ(recorder.Take(), (Strings{"OnInitialization", "OnAdsLoaded VIDEOREWARDED [" + rewarded + "]"}));
    EXPECT_TRUE(other.calls.empty()) << "the first callback object stays";
    EXPECT_TRUE(Ads::isRewardedVideoReady(rewarded));
}

TEST_F(AdsProviderTest, AnInstanceMadeByHideOrInitTestNeverGetsAProvider) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    // The plus turns each captureless lambda into a plain function pointer. Without it the two
    // have different types and the braced list has no common element type.
    for (auto first : {+[] { Ads::HideBanner(); }, +[] { Ads::InitTest("sandbox-app~0001"); }}) {
        // Needed in each round, or the second one would find the instance left by the first and
        // prove nothing about its own call.
        Ads::ResetForTests();
        first();
        ASSERT_NE(Ads::Instance(), nullptr);
        // Init finds an instance already there and must leave it without a provider, even on a
        // platform that has one; the callback object hears nothing afterwards.
        Ads::Init("sandbox-app~0001", &recorder);
        EXPECT_EQ(Ads::Instance()->Provider(), nullptr);
        Ads::FetchRewardedVideoAd(rewarded);
        Run(1.5);
        EXPECT_TRUE(recorder.Take().empty());
        EXPECT_FALSE(Ads::isRewardedVideoReady(rewarded));
    }
}

// No platform is set here, so the test runs on the one a fresh process state has. Init still makes
// the instance, but the factory gives it no provider to forward to.
TEST_F(AdsProviderTest, OnAnotherPlatformThereIsNoProvider) {
    Ads::Init("sandbox-app~0001", &recorder);
    ASSERT_NE(Ads::Instance(), nullptr);
    EXPECT_EQ(Ads::Instance()->Provider(), nullptr);
    Ads::FetchBannerAd(banner);
    Ads::ShowBannerWithZone("");
    Ads::FetchRewardedVideoAd(rewarded);
    Run(1.5);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_FALSE(Ads::isBannerReady()) << "not even the banner, which the mobile providers always call ready";
    EXPECT_FALSE(Sandbox::State().BannerVisible);
}

// No frame is stepped anywhere in this test, so whatever is recorded was reported during the call
// itself.
TEST_F(AdsProviderTest, TheEditorProviderAnswersInsideTheCall) {
    AdsObjectEditor editor;
    editor.InitWithAppId("any", &recorder);
    EXPECT_EQ(recorder.Take(), Strings{"OnInitialization"});
    const struct {
        // A function pointer is enough, as the lambdas capture nothing and get the provider as
        // their argument.
        void (*call)(AdsObjectEditor&);
        Strings reported;
    } cases[] = {
        {[](AdsObjectEditor& e) { e.FetchInterstitialAd("unit-i"); }, {"OnAdsLoaded INTERSTITIAL [unit-i]"}},
        {[](AdsObjectEditor& e) { e.ShowInterstitialWithZoneId("unit-i"); }, {"OnClose INTERSTITIAL []"}},
        {[](AdsObjectEditor& e) { e.FetchRewardedVideoAd("unit-r"); }, {"OnReward VIDEOREWARDED []"}},
        {[](AdsObjectEditor& e) { e.ShowVideoRewardedWithZoneId("unit-r"); }, {}},
        {[](AdsObjectEditor& e) { e.FetchBannerAd("unit-b"); }, {}},
        {[](AdsObjectEditor& e) { e.ShowBannerWithZoneId(""); }, {}},
        {[](AdsObjectEditor& e) { e.FetchVideoAd("unit-v"); }, {}},
        {[](AdsObjectEditor& e) { e.Hide(); }, {}},
    };
    // The rows share one provider and run in order. Note that the rewarded fetch is what reports
    // the reward, while the rewarded show reports nothing.
    for (const auto& c : cases) {
        c.call(editor);
        EXPECT_EQ(recorder.Take(), c.reported);
    }
    // Asked after the fetches above, so readiness stays false even for units whose load was
    // reported.
    EXPECT_FALSE(editor.IsBannerReady());
    EXPECT_FALSE(editor.IsInterstitialReady());
    EXPECT_FALSE(editor.IsVideoReady());
    EXPECT_FALSE(editor.IsRewardedVideoReady("unit-r"));
}

// ---- the mobile providers over the sandbox -----------------------------------------------------

class MobileProviderTest : public AdsProviderTest {
protected:
    // Assigning the new provider destroys the one before it, which lets a test start again inside
    // a loop. The six frames let the initialization answer, and Take drops it, so each test begins
    // with an empty record.
    void Start(std::unique_ptr<MobileAdsObject> made) {
        provider = std::move(made);
        provider->InitWithAppId("sandbox-app~0001", &recorder);
        Run(0.1);
        recorder.Take();
    }
    void StartAndroid() { Start(std::make_unique<AdsObjectAndroid>()); }

    // Still alive while TearDown runs, unless a test resets it. As a member of the derived class
    // it is destroyed before the recorder in the base class, to which it reports.
    std::unique_ptr<MobileAdsObject> provider;
};

// Follows one ad through its whole life, with readiness going from false to true on the load and
// back to false on the show.
TEST_F(MobileProviderTest, ARewardedAdFromLoadToRewardToClose) {
    StartAndroid();
    provider->FetchRewardedVideoAd(rewarded);
    EXPECT_FALSE(provider->IsRewardedVideoReady(rewarded));
    // One frame is too early for the load's answer; the 60 after it are enough.
    Step();
    EXPECT_TRUE(recorder.calls.empty()) << "no answer in the frame of the call";
    Run(1.0);
    EXPECT_EQ(recorder.Take(), Strings{"OnAdsLoaded VIDEOREWARDED [" + rewarded + "]"});
    EXPECT_TRUE(provider->IsRewardedVideoReady(rewarded));

    provider->ShowVideoRewardedWithZoneId(rewarded);
    EXPECT_TRUE(recorder.calls.empty());
    Run(0.1);
    EXPECT_EQ(recorder.Take(), Strings{"OnShow VIDEOREWARDED " + network + " [" + rewarded + "]"});
    EXPECT_FALSE(provider->IsRewardedVideoReady(rewarded)) << "a shown ad can no longer be shown";
    // With the 0.1 s before it, the ad has been on screen for about 5.1 s, and the reward comes
    // while it is still open. Closing is a separate step and adds only OnClose.
    Run(5.0);
    EXPECT_EQ(recorder.Take(), Strings{"OnReward VIDEOREWARDED " + network + " [" + rewarded + "]"});
    ASSERT_TRUE(Sandbox::Close());
    Step(2);
    EXPECT_EQ(recorder.Take(), Strings{"OnClose VIDEOREWARDED " + network + " [" + rewarded + "]"});
}

TEST_F(MobileProviderTest, ClosingARewardedAdEarlyReportsNoReward) {
    StartAndroid();
    provider->FetchRewardedVideoAd(rewarded);
    Run(1.1);
    provider->ShowVideoRewardedWithZoneId(rewarded);
    // Closes after 2 s, before the reward that the test above sees by about 5.1 s. The 5 s run
    // afterwards would bring out a reward that was still on its way.
    Run(2.0);
    ASSERT_TRUE(Sandbox::Close());
    Run(5.0);
    EXPECT_EQ(recorder.Take(), (Strings{"OnAdsLoaded VIDEOREWARDED [" + rewarded + "]",
                                        "OnShow VIDEOREWARDED " + network + " [" + rewarded + "]",
                                        "OnClose VIDEOREWARDED " + network + " [" + rewarded + "]"}));
}

// Each row brings the unit into one state, fetches again, and looks at both the wrapper and the
// network's count of pending loads.
TEST_F(MobileProviderTest, RepeatedRewardedFetchesStartALoadOnlyWhenTheLastOneIsUsedOrFailed) {
    enum class Before { Loading, Loaded, Failed, Shown };
    const struct {
        Before before;
        bool newLoad;
    } cases[] = {{Before::Loading, false}, {Before::Loaded, false}, {Before::Failed, true}, {Before::Shown, true}};
    for (const auto& c : cases) {
        // The sandbox is shared by the rows, so its ads and fill settings are reset before a new
        // provider starts.
        Sandbox::ResetForTests();
        StartAndroid();
        if (c.before == Before::Failed) Sandbox::SetFill(AdFormat::Rewarded, false);
        provider->FetchRewardedVideoAd(rewarded);
        // The Loading row skips this wait, so its first load is still under way at the second
        // fetch. For the others 66 frames settle it, as loaded or failed.
        if (c.before != Before::Loading) Run(1.1);
        if (c.before == Before::Shown) {
            provider->ShowVideoRewardedWithZoneId(rewarded);
            Run(0.1);
            Sandbox::Close();
            Run(0.1);
        }
        // The Failed row turned loads off; they must work again or its second fetch would fail as
        // well and the final readiness check with it.
        Sandbox::SetFill(AdFormat::Rewarded, true);
        recorder.Take();
        // The wrapper's address tells whether the fetch kept the old object or put a new one in
        // its place.
        const OstrelRewardedAd* wrapper = provider->RewardedAd(rewarded);
        const int pending = Sandbox::State().PendingLoads;
        provider->FetchRewardedVideoAd(rewarded);
        EXPECT_EQ(provider->RewardedAd(rewarded) != wrapper, c.newLoad) << static_cast<int>(c.before);
        // Measured against the count just before the fetch: a Failed row adds one load, a Loading
        // row leaves the count as it was.
        EXPECT_EQ(Sandbox::State().PendingLoads, pending + (c.newLoad ? 1 : 0)) << static_cast<int>(c.before);
        Run(1.1);
        // The load that was under way answers once; a fetch that started nothing reports nothing.
        const Strings loaded = {"OnAdsLoaded VIDEOREWARDED [" + rewarded + "]"};
        // Loading gets the answer of its first load, Failed and Shown that of the new one. Loaded
        // had its answer dropped by the Take above, so it has nothing left to report.
        EXPECT_EQ(recorder.Take(), c.before == Before::Loaded ? Strings{} : loaded) << static_cast<int>(c.before);
        EXPECT_TRUE(provider->IsRewardedVideoReady(rewarded));
    }
}

TEST_F(MobileProviderTest, AFailedRewardedLoadReportsTheNetworksMessageAndItsUnit) {
    StartAndroid();
    Sandbox::SetFill(AdFormat::Rewarded, false);
    provider->FetchRewardedVideoAd(rewarded);
    // Two units fail side by side, the second one unknown to the sandbox, so the record shows that
    // each error carries its own unit.
    provider->FetchRewardedVideoAd("sandbox/rewarded/never-heard-of");
    Run(1.1);
    EXPECT_EQ(recorder.Take(), (Strings{"OnError VIDEOREWARDED [" + rewarded + "]",
                                        "OnError VIDEOREWARDED [sandbox/rewarded/never-heard-of]"}));
    // Holds the message of the latest error, which belongs to the second unit.
    EXPECT_NE(recorder.lastError.find("never-heard-of"), std::string::npos) << recorder.lastError;
    // The wrapper of a failed load stays in the provider, neither loaded nor fetching; that is the
    // state from which a new fetch may start a load.
    EXPECT_FALSE(provider->RewardedAd(rewarded)->IsLoaded());
    EXPECT_FALSE(provider->RewardedAd(rewarded)->IsFetching());
}

TEST_F(MobileProviderTest, ShowingAUnitNeverFetchedDoesNothing) {
    StartAndroid();
    provider->FetchRewardedVideoAd(rewarded);
    Run(1.1);
    recorder.Take();
    // Another unit is loaded at this point, so a show that fell back on any ready ad would be
    // caught.
    provider->ShowVideoRewardedWithZoneId(rewarded2);
    Run(0.5);
    EXPECT_FALSE(Sandbox::IsShowing());
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(provider->IsRewardedVideoReady(rewarded2));
}

TEST_F(MobileProviderTest, ASecondInterstitialFetchDropsTheHeldOneAtOnce) {
    // The second fetch is made once as an interstitial and once as a video; both must replace what
    // the shared slot holds.
    for (bool video : {false, true}) {
        Sandbox::ResetForTests();
        StartAndroid();
        provider->FetchInterstitialAd(interstitial);
        Run(1.1);
        ASSERT_TRUE(provider->IsInterstitialReady());
        EXPECT_TRUE(provider->IsVideoReady()) << "one slot for both";
        if (video) {
            provider->FetchVideoAd(interstitial);
        } else {
            provider->FetchInterstitialAd(interstitial);
        }
        // Checked with no frame in between: the old ad is gone as soon as the fetch is made, not
        // when the new one arrives.
        EXPECT_FALSE(provider->IsInterstitialReady());
        // The new load is still pending 0.2 s later, so the show has nothing to present, and it
        // must not be kept for when the load finishes.
        provider->ShowInterstitialWithZoneId("");
        Run(0.2);
        EXPECT_FALSE(Sandbox::IsShowing()) << "nothing held, nothing shown";
        Run(1.0);
        ASSERT_TRUE(provider->IsInterstitialReady());
        // Shown through the video call in both rounds, whichever fetch filled the slot.
        provider->ShowVideoInterstitialWithZoneId("");
        Run(0.2);
        ASSERT_TRUE(Sandbox::Close());
        Run(0.1);
        // Video interstitials are reported as interstitials too.
        EXPECT_EQ(recorder.Take(),
                  (Strings{"OnAdsLoaded INTERSTITIAL [" + interstitial + "]",
                           "OnAdsLoaded INTERSTITIAL [" + interstitial + "]", "OnShow INTERSTITIAL " + network + " []",
                           "OnClick INTERSTITIAL " + network + " []", "OnClose INTERSTITIAL " + network + " []"}))
            << (video ? "video" : "interstitial");
    }
}

TEST_F(MobileProviderTest, AFailedInterstitialLoadHasNoZone) {
    StartAndroid();
    Sandbox::SetFill(AdFormat::Interstitial, false);
    provider->FetchInterstitialAd(interstitial);
    Run(1.1);
    // The brackets are empty, unlike a rewarded failure, which names its unit.
    EXPECT_EQ(recorder.Take(), Strings{"OnError INTERSTITIAL []"});
    EXPECT_FALSE(provider->IsInterstitialReady());
}

// Runs the same steps on both providers and keeps the differences in the table: position, the way
// the request is made, and whether the banner loads again after its page closes.
TEST_F(MobileProviderTest, TheBannerDiffersByPlatform) {
    const struct {
        const char* name;
        bool ios;
        Sdk::MobileAds::AdPosition position;
        bool requestFromBuilder;
        bool reloadsAfterItsPage;
    } cases[] = {
        {"android", false, Sdk::MobileAds::AdPosition::Top, false, true},
        {"ios", true, Sdk::MobileAds::AdPosition::Bottom, true, false},
    };
    for (const auto& c : cases) {
        // Clears the banner and the served list of the row before, which the checks below read.
        Sandbox::ResetForTests();
        if (c.ios) {
            Start(std::make_unique<AdsObjectIOS>());
        } else {
            StartAndroid();
        }
        EXPECT_TRUE(provider->IsBannerReady()) << c.name << ": always";
        // Ready is true even now, yet a show without a view must start no load; 66 frames would
        // have been enough to see one.
        provider->ShowBannerWithZoneId("");
        Run(1.1);
        EXPECT_TRUE(recorder.calls.empty()) << c.name << ": no banner before its fetch";
        provider->FetchBannerAd(banner);
        ASSERT_NE(provider->BannerView(), nullptr);
        EXPECT_EQ(provider->BannerView()->GetPosition(), c.position) << c.name;
        EXPECT_EQ(
            provider->BannerView()->GetAdSize(),
            Sdk::MobileAds::AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(Sdk::MobileAds::AdSize::FullWidth))
            << c.name;
        EXPECT_FALSE(provider->BannerView()->IsLoaded()) << c.name << ": a fetch only makes the view";
        // The show is what starts the load, so OnAdsLoaded comes after it and not after the fetch.
        provider->ShowBannerWithZoneId("");
        Run(1.1);
        EXPECT_EQ(recorder.Take(), Strings{"OnAdsLoaded BANNER [" + banner + "]"}) << c.name;
        EXPECT_TRUE(Sandbox::State().BannerVisible) << c.name;
        ASSERT_FALSE(Sandbox::State().Served.empty());
        // The latest served request is this row's; the check before it makes sure there is one, as
        // back() on an empty list is undefined.
        EXPECT_EQ(Sandbox::State().Served.back().FromBuilder, c.requestFromBuilder) << c.name;

        // The player follows the banner to its advertiser and comes back.
        ASSERT_TRUE(Sandbox::Click());
        Run(0.1);
        ASSERT_TRUE(Sandbox::Close());
        // Long enough for another load to finish, so on iOS the missing OnAdsLoaded means that
        // none was started.
        Run(1.2);
        Strings expected = {"OnClick BANNER " + network + " []", "OnClose BANNER " + network + " []"};
        // On Android the list has three lines, click, close and a new load; on iOS it ends after
        // the close.
        if (c.reloadsAfterItsPage) expected.push_back("OnAdsLoaded BANNER [" + banner + "]");
        EXPECT_EQ(recorder.Take(), expected) << c.name;
        if (c.reloadsAfterItsPage) {
            EXPECT_FALSE(Sandbox::State().Served.back().FromBuilder) << "a new default request";
        }

        provider->Hide();
        Step();
        EXPECT_FALSE(Sandbox::State().BannerVisible) << c.name;
        // A new fetch takes the old view away at once.
        provider->FetchBannerAd(banner);
        // No frame passes after the fetch, and the new view has not been shown, so a loaded banner
        // here could only be the old one.
        EXPECT_FALSE(Sandbox::State().BannerLoaded) << c.name;
    }
}

TEST_F(MobileProviderTest, AFailedBannerLoadHasNoZone) {
    StartAndroid();
    Sandbox::SetFill(AdFormat::Banner, false);
    provider->FetchBannerAd(banner);
    // The error depends on this call: the fetch makes the view but loads nothing.
    provider->ShowBannerWithZoneId("");
    Run(1.1);
    EXPECT_EQ(recorder.Take(), Strings{"OnError BANNER []"});
}

TEST_F(MobileProviderTest, AnswersForADroppedProviderReachNoOne) {
    StartAndroid();
    provider->FetchRewardedVideoAd(rewarded);
    provider->FetchInterstitialAd(interstitial);
    // Destroyed with both loads still pending. Their answers fall due in the 90 frames that
    // follow, when the provider that asked no longer exists.
    provider.reset();
    Run(1.5);
    EXPECT_TRUE(recorder.calls.empty());
}

// ---- the rewarded wrapper --------------------------------------------------------------------------

TEST_F(AdsProviderTest, TheRewardedWrapperWithAndWithoutSubscribers) {
    // Both outcomes of a load go through the same steps; the failing round stops at the continue
    // below, with no ad to show.
    for (bool fill : {true, false}) {
        Sandbox::SetFill(AdFormat::Rewarded, fill);
        // Constructing a wrapper starts its load, with no separate fetch. Two of them on one unit
        // show that each keeps its own ad and its own subscribers.
        OstrelRewardedAd silent(rewarded);
        OstrelRewardedAd heard(rewarded);
        int loads = 0;
        int failures = 0;
        int rewards = 0;
        // Subscribing after the constructor is early enough, because the answer does not come
        // before a later frame.
        heard.OnAdLoad.Subscribe([&] { ++loads; });
        heard.OnAdLoadFailed.Subscribe([&](const Sdk::MobileAds::LoadAdError&) { ++failures; });
        heard.OnUserEarnedReward.Subscribe([&] { ++rewards; });
        EXPECT_TRUE(heard.IsFetching());
        EXPECT_FALSE(heard.IsLoaded()) << "not while fetching";
        // A show made during the load is dropped, not put off: nothing is on screen a frame later.
        heard.Show();
        Step();
        EXPECT_FALSE(Sandbox::IsShowing()) << "no show before the load";
        Run(1.1);
        EXPECT_FALSE(heard.IsFetching());
        EXPECT_FALSE(silent.IsFetching()) << "its answer came, to no subscriber";
        EXPECT_EQ(heard.IsLoaded(), fill);
        EXPECT_EQ(silent.IsLoaded(), fill);
        EXPECT_EQ(loads, fill ? 1 : 0);
        EXPECT_EQ(failures, fill ? 0 : 1);
        if (!fill) {
            EXPECT_EQ(heard.RewardedAd(), nullptr) << "no ad after a failure";
            continue;
        }
        // Shown past its reward time with no subscriber, and closed before the other one is shown.
        // The events must pass without anyone listening.
        silent.Show();
        Run(5.5);
        Sandbox::Close();
        heard.Show();
        Run(5.5);
        Sandbox::Close();
        Run(0.1);
        // Two ads ran to their reward, but only the wrapper with a subscriber counts: the other
        // one's reward does not reach it.
        EXPECT_EQ(rewards, 1);
        EXPECT_FALSE(heard.IsLoaded()) << "a shown ad can no longer be shown";
        EXPECT_NE(heard.RewardedAd(), nullptr) << "but the wrapper keeps it";
    }
}

}  // namespace

namespace {

// A hosting page's ads: every ask is kept until the test answers it, as the host's own promise would settle.
class FakeHostAds : public Engine::HostAds {
public:
    // One request as the game made it. Calling answer stands for the host's reply: true for an ad
    // watched to its end, false for one left early.
    struct Ask {
        Kind kind;
        std::string placement;
        Answer answer;
    };
    // Installs itself as the process-wide host and removes itself when destroyed, so it has to
    // exist before Ads::Init chooses a provider.
    FakeHostAds() { Engine::HostAds::SetCurrent(this); }
    ~FakeHostAds() override { Engine::HostAds::SetCurrent(nullptr); }
    void ShowFullScreen(Kind kind, const std::string& placement, Answer answer) override {
        // Only stores the callback, which lets a test decide when the host answers, even after the
        // provider is gone.
        asks.push_back({kind, placement, std::move(answer)});
    }
    void SetBannerShown(bool shown) override { banner.push_back(shown); }

    std::vector<Ask> asks;
    std::vector<bool> banner;
};

}  // namespace

// A page hosting the game with ads of its own serves them instead of the network: a rewarded ad pays only when
// the host says it was watched to its end, and an interstitial and the banner are the host's too.
TEST_F(AdsProviderTest, AHostsAdsServeInsteadOfTheNetworkAndOnlyAWatchedRewardedAdPays) {
    using Kind = Engine::HostAds::Kind;
    // A local, so it is destroyed at the end of the test body and no host is set any more when
    // TearDown runs.
    FakeHostAds host;
    // Android has a network provider of its own, so this shows that a host takes precedence over
    // the platform.
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    Ads::Init("sandbox-app~0001", &recorder);
    ASSERT_NE(dynamic_cast<Ostrel::ThirdParties::Ads::AdsObjectHost*>(Ads::Instance()->Provider()), nullptr);
    Ads::FetchRewardedVideoAd(rewarded);
    EXPECT_TRUE(recorder.Take().empty()) << "nothing is reported inside the call";
    // One frame is enough, as no network load is waited for; both lines arrive in it,
    // initialization first.
    Step(1);
    EXPECT_EQ(recorder.Take(), (Strings{"OnInitialization", "OnAdsLoaded VIDEOREWARDED [" + rewarded + "]"}));
    EXPECT_EQ(Sandbox::State().PendingLoads, 0) << "the network is not asked";
    EXPECT_EQ(Sandbox::State().ServedCount, 0u);

    const struct {
        bool watched;
        Strings after;
    } cases[] = {
        {true, {"OnReward VIDEOREWARDED host [" + rewarded + "]", "OnClose VIDEOREWARDED host [" + rewarded + "]"}},
        {false, {"OnClose VIDEOREWARDED host [" + rewarded + "]"}},
    };
    // In the first round the unit is already loaded from the fetch above; in the second the ad was
    // used up and the fetch provides a new one. Either way Take clears the record before the show.
    for (const auto& c : cases) {
        Ads::FetchRewardedVideoAd(rewarded);
        Step(1);
        recorder.Take();
        ASSERT_TRUE(Ads::isRewardedVideoReady(rewarded));
        Ads::ShowVideoRewardedWithZone(rewarded);
        // The second show comes before the host has answered. The first one used up the ad, so no
        // further ask may reach the host.
        Ads::ShowVideoRewardedWithZone(rewarded);
        ASSERT_EQ(host.asks.size(), 1u) << "one ask per loaded ad";
        EXPECT_EQ(host.asks[0].kind, Kind::Rewarded);
        EXPECT_EQ(host.asks[0].placement, rewarded);
        EXPECT_FALSE(Ads::isRewardedVideoReady(rewarded)) << "a shown ad is used up";
        Step(1);
        EXPECT_EQ(recorder.Take(), (Strings{"OnShow VIDEOREWARDED host [" + rewarded + "]"}));
        // The answer itself reports nothing. Its lines come on the next frame: reward and close
        // for true, close alone for false.
        host.asks[0].answer(c.watched);
        // Emptied so that the next round, and the interstitial after the loop, find their ask at
        // index 0.
        host.asks.clear();
        EXPECT_TRUE(recorder.Take().empty());
        Step(1);
        EXPECT_EQ(recorder.Take(), c.after) << c.watched;
    }

    Ads::FetchInterstitialAd(interstitial);
    Step(1);
    EXPECT_EQ(recorder.Take(), (Strings{"OnAdsLoaded INTERSTITIAL [" + interstitial + "]"}));
    Ads::ShowInterstitialWithZone("");
    ASSERT_EQ(host.asks.size(), 1u);
    EXPECT_EQ(host.asks[0].kind, Kind::Interstitial);
    EXPECT_FALSE(Ads::isInterstitialReady());
    // Answered in the frame of the show, so a single step brings both lines, and still in order.
    // True brings no reward line here, as an interstitial pays nothing.
    host.asks[0].answer(true);
    Step(1);
    EXPECT_EQ(recorder.Take(), (Strings{"OnShow INTERSTITIAL host []", "OnClose INTERSTITIAL host []"}));

    Ads::FetchBannerAd(banner);
    Ads::ShowBannerWithZone("");
    Ads::HideBanner();
    // The host got one call to show and one to hide; the fetch before them sent it nothing.
    EXPECT_EQ(host.banner, (std::vector<bool>{true, false}));
    EXPECT_EQ(Ads::GetBannerBand().HeightInPixels, 0.0f) << "the host's banner is outside the game";
    EXPECT_EQ(Sandbox::State().BannerUnit, "") << "no banner view of the network";
}

// An answer that comes after the provider is gone reaches no one.
TEST_F(AdsProviderTest, AHostsLateAnswerAfterTheProviderWentIsDropped) {
    FakeHostAds host;
    // No platform is chosen in this test; having a host is enough to get a provider.
    Ads::Init("sandbox-app~0001", &recorder);
    Ads::FetchRewardedVideoAd(rewarded);
    Step(1);
    Ads::ShowVideoRewardedWithZone(rewarded);
    ASSERT_EQ(host.asks.size(), 1u);
    // Destroys the provider while the host still holds its callback. The Take after it drops the
    // lines from before, so that the last check sees nothing but the effect of the late answer.
    Ads::ResetForTests();
    recorder.Take();
    host.asks[0].answer(true);
    // Host answers are reported on the next frame, so the check needs steps before an empty record
    // means anything.
    Step(2);
    EXPECT_TRUE(recorder.Take().empty());
}
