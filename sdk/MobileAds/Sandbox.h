#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/MobileAds/AdTypes.h"
#include "sdk/MobileAds/ConsentInformation.h"

namespace Sdk::MobileAds {

// What the next consent update reports: a status, or an error.
enum class ConsentUpdateAnswer { Unknown, Required, NotRequired, Obtained, Error };
// "unknown", "required", "not-required", "obtained", "error".
const char* ToString(ConsentUpdateAnswer answer);
std::optional<ConsentUpdateAnswer> ParseConsentUpdateAnswer(std::string_view text);

// The user's answer to the consent form on screen.
enum class FormAnswer { Accept, Decline, Error };
const char* ToString(FormAnswer answer);
std::optional<FormAnswer> ParseFormAnswer(std::string_view text);

// The full-screen ad on screen. A clicked banner's advertiser page counts as one (format Banner).
struct ShowingAd {
    AdFormat Format = AdFormat::Interstitial;
    std::string Unit;
    double Watched = 0.0;        // seconds on screen
    double WatchDuration = 0.0;  // what a rewarded ad must be watched for; 0 for the others
    bool RewardGranted = false;
};

// One ad the network delivered (a successful load).
struct ServedAd {
    AdFormat Format = AdFormat::Banner;
    std::string Unit;
    bool Personalised = false;
    bool FromBuilder = false;  // its request came from AdRequestBuilder
};

// The network's state as a tester reads it.
struct SandboxState {
    bool Initialized = false;
    bool EventsOnMainThread = false;
    std::optional<ShowingAd> Showing;
    // The newest banner view that is not destroyed.
    std::string BannerUnit;
    bool BannerLoaded = false;
    bool BannerVisible = false;
    ConsentStatus Consent = ConsentStatus::Unknown;
    // What the next request asks for: personalised ads only with consent that allows them.
    bool PersonalisedAds = false;
    bool FormShowing = false;
    int PendingLoads = 0;
    uint64_t ServedCount = 0;
    std::vector<ServedAd> Served;  // the latest ones, oldest first
};

// The sandbox's settings and the user's actions, for tests and the automation console. There is no ad server:
// the network answers from these settings, draws its ads above the game (engine UI on a canvas of its own that
// survives scene loads) and takes the user's touches there, or from the calls below.
class Sandbox {
public:
    static constexpr double DefaultLatency = 1.0;
    static constexpr double DefaultRewardedWatchSeconds = 5.0;
    static constexpr int SortingOrder = 30000;  // above every canvas of the game
    static constexpr size_t ServedHistory = 32;

    // ---- settings ----
    // Whether loads of a format succeed ("fill") or fail with "no fill". All on by default.
    static void SetFill(AdFormat format, bool fill);
    static bool Fill(AdFormat format);
    // Seconds before a load answers (default 1; 0: the next frame; infinity: never), on the game's real-time clock
    // (headless: the sum of the frame times). Negative is refused.
    static bool SetLatency(double seconds);
    static double Latency();
    // How long a rewarded ad must be watched before its reward is granted (default 5 s).
    static bool SetRewardedWatchSeconds(double seconds);
    static double RewardedWatchSeconds();
    // A unit besides the test units; loads of other units fail as unknown.
    static void RegisterUnit(std::string unit, AdFormat format);
    static bool KnowsUnit(std::string_view unit, AdFormat format);
    // What every later consent update reports (default: not required). A stored acceptance turns Required into
    // Obtained.
    static void SetConsentUpdateAnswer(ConsentUpdateAnswer answer);
    static ConsentUpdateAnswer GetConsentUpdateAnswer();
    // The preferences-store key of the user's answer to the form.
    static constexpr std::string_view ConsentPrefsKey = "OstrelSandboxAds.ConsentAnswer";

    // ---- the user ----
    // The full-screen ad (or advertiser page) on screen, if any.
    static bool IsShowing();
    // A rewarded ad on screen has been watched to its end (always true for other formats).
    static bool ShownAdWatched();
    // Seconds until the ad on screen may grant its reward (0 when none or done).
    static double WatchRemaining();
    // The user closes the full-screen ad (or the advertiser page). False when nothing is on screen.
    static bool Close();
    // The user clicks: the ad on screen if any, else the visible banner (opening its advertiser page).
    // False when there is nothing to click.
    static bool Click();
    // The user answers the consent form on screen. False when no form is up.
    static bool AnswerForm(FormAnswer answer);

    // ---- read-out ----
    static SandboxState State();
    // The read-out as the console prints it: {"showing": null or {"type","unit",...}, "banner": {...},
    // "consent": {"status","formShowing"}, "fill", "latency", "served": [...]}.
    static nlohmann::ordered_json StateJson();

    // A new launch of the application in this process: views, the ad or form on screen, pending answers and the
    // consent status (read again from the preferences store) go; the settings stay. The end of the world the
    // network drew in does the same by itself.
    static void Relaunch();
    // Everything back to the defaults: settings, views, pending answers, consent status (the stored answer stays
    // in the preferences store; ConsentInformation::Reset forgets it).
    static void ResetForTests();
};

}  // namespace Sdk::MobileAds
