/*
 * Gives tests and the console one static front to the sandbox network. Settings go straight into
 * the network's settings object, where later loads and consent updates read them, while user
 * actions and the read-out are forwarded to the network itself. Nothing is stored here, so what a
 * call changes is visible to the ads, the overlay and the JSON read-out alike. A static entry at
 * the end ties the full reset to the engine's process state.
 */
#include "sdk/MobileAds/Sandbox.h"

#include <cmath>

#include "engine/Core/ProcessState.h"
#include "sdk/MobileAds/Network.h"
#include "sdk/MobileAds/TestUnits.h"

namespace Sdk::MobileAds {

namespace {
Detail::Network& Net() {
    return Detail::Network::Get();
}
}  // namespace

const char* ToString(ConsentUpdateAnswer answer) {
    switch (answer) {
        case ConsentUpdateAnswer::Unknown:
            return "unknown";
        case ConsentUpdateAnswer::Required:
            return "required";
        case ConsentUpdateAnswer::NotRequired:
            return "not-required";
        case ConsentUpdateAnswer::Obtained:
            return "obtained";
        case ConsentUpdateAnswer::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators; the switch covers the named ones.
    return "unknown";
}

// Compares with ToString's own output, so both directions share one spelling. The match is exact:
// "not-required" gives NotRequired, "Required" gives nullopt. A new enumerator must also join this
// list, or its text won't parse.
std::optional<ConsentUpdateAnswer> ParseConsentUpdateAnswer(std::string_view text) {
    for (ConsentUpdateAnswer a :
         {ConsentUpdateAnswer::Unknown, ConsentUpdateAnswer::Required, ConsentUpdateAnswer::NotRequired,
          ConsentUpdateAnswer::Obtained, ConsentUpdateAnswer::Error})
        if (text == ToString(a)) return a;
    return std::nullopt;
}

const char* ToString(FormAnswer answer) {
    switch (answer) {
        case FormAnswer::Accept:
            return "accept";
        case FormAnswer::Decline:
            return "decline";
        case FormAnswer::Error:
            return "error";
    }
    return "error";
}

// Works like ParseConsentUpdateAnswer: exact text, nullopt for the rest, and a hand-kept list of
// values.
std::optional<FormAnswer> ParseFormAnswer(std::string_view text) {
    for (FormAnswer a : {FormAnswer::Accept, FormAnswer::Decline, FormAnswer::Error})
        if (text == ToString(a)) return a;
    return std::nullopt;
}

void Sandbox::SetFill(AdFormat format, bool fill) {
    // The enumerator's number is the index, so Fill needs a slot for each AdFormat value.
    Net().settings.Fill[static_cast<int>(format)] = fill;
}
bool Sandbox::Fill(AdFormat format) {
    return Net().settings.Fill[static_cast<int>(format)];
}

bool Sandbox::SetLatency(double seconds) {
    if (!(seconds >= 0.0)) return false;  // also refuses NaN
    // Infinity passes the check on purpose: it stands for a load that never answers.
    Net().settings.Latency = seconds;
    return true;
}
double Sandbox::Latency() {
    return Net().settings.Latency;
}

bool Sandbox::SetRewardedWatchSeconds(double seconds) {
    // Infinity is refused here, unlike for the latency, because the reward could then never be
    // reached. NaN fails the comparison and is refused too.
    if (!(seconds >= 0.0) || std::isinf(seconds)) return false;
    Net().settings.RewardedWatchSeconds = seconds;
    return true;
}
double Sandbox::RewardedWatchSeconds() {
    return Net().settings.RewardedWatchSeconds;
}

void Sandbox::RegisterUnit(std::string unit, AdFormat format) {
    // A unit holds one format: registering it again replaces the earlier one.
    Net().settings.ExtraUnits[std::move(unit)] = format;
}

// A unit is known for a format, not by itself: "sandbox/banner/0001" asked for as Interstitial
// matches none of the built-in tests and is looked up among the registered units, where the format
// must match as well.
bool Sandbox::KnowsUnit(std::string_view unit, AdFormat format) {
    if (format == AdFormat::Banner && unit == TestUnits::Banner) return true;
    if (format == AdFormat::Interstitial && unit == TestUnits::Interstitial) return true;
    if (format == AdFormat::Rewarded && TestUnits::IsRewarded(unit)) return true;
    auto it = Net().settings.ExtraUnits.find(unit);
    return it != Net().settings.ExtraUnits.end() && it->second == format;
}

void Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer answer) {
    Net().settings.ConsentAnswer = answer;
}
ConsentUpdateAnswer Sandbox::GetConsentUpdateAnswer() {
    return Net().settings.ConsentAnswer;
}

bool Sandbox::IsShowing() {
    return Net().IsShowing();
}
bool Sandbox::ShownAdWatched() {
    return Net().ShownAdWatched();
}
double Sandbox::WatchRemaining() {
    return Net().WatchRemaining();
}
bool Sandbox::Close() {
    return Net().Close();
}
bool Sandbox::Click() {
    return Net().Click();
}
bool Sandbox::AnswerForm(FormAnswer answer) {
    return Net().AnswerForm(answer);
}

SandboxState Sandbox::State() {
    return Net().State();
}

nlohmann::ordered_json Sandbox::StateJson() {
    // One snapshot feeds the ad, banner, consent and served parts; the fill, latency and next
    // consent answer are read from the settings.
    const SandboxState s = State();
    nlohmann::ordered_json json;
    if (s.Showing) {
        nlohmann::ordered_json showing;
        showing["type"] = ToString(s.Showing->Format);
        showing["unit"] = s.Showing->Unit;
        if (s.Showing->Format == AdFormat::Rewarded) {
            showing["watched"] = s.Showing->Watched;
            showing["watchSeconds"] = s.Showing->WatchDuration;
            showing["rewardGranted"] = s.Showing->RewardGranted;
        }
        json["showing"] = showing;
    } else {
        json["showing"] = nullptr;
    }
    // A default-constructed JSON value is null, so a missing banner prints null rather than an
    // empty string.
    json["banner"] = {{"unit", s.BannerUnit.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.BannerUnit)},
                      {"loaded", s.BannerLoaded},
                      {"visible", s.BannerVisible}};
    json["consent"] = {{"status", ToString(s.Consent)},
                       {"formShowing", s.FormShowing},
                       {"nextUpdate", ToString(GetConsentUpdateAnswer())},
                       {"personalisedAds", s.PersonalisedAds}};
    json["fill"] = {{"banner", Fill(AdFormat::Banner)},
                    {"interstitial", Fill(AdFormat::Interstitial)},
                    {"rewarded", Fill(AdFormat::Rewarded)}};
    // JSON has no number for infinity, so an endless latency is written as the word "never".
    json["latency"] = std::isinf(Latency()) ? nlohmann::ordered_json("never") : nlohmann::ordered_json(Latency());
    json["initialized"] = s.Initialized;
    json["pendingLoads"] = s.PendingLoads;
    json["servedCount"] = s.ServedCount;
    // Made an array explicitly: with no ads served it prints [] instead of null.
    nlohmann::ordered_json served = nlohmann::ordered_json::array();
    for (const ServedAd& ad : s.Served)
        served.push_back({{"type", ToString(ad.Format)},
                          {"unit", ad.Unit},
                          {"personalised", ad.Personalised},
                          {"fromBuilder", ad.FromBuilder}});
    json["served"] = served;
    return json;
}

void Sandbox::Relaunch() {
    Net().Relaunch();
}

// Relaunch keeps the settings, so they are replaced by default-constructed ones in a second step.
void Sandbox::ResetForTests() {
    Net().Relaunch();
    Net().settings = Detail::Network::Settings{};
}

namespace {
// Nothing refers to this object by name; it exists to hand ResetForTests to the process state.
const Engine::ProcessState::Entry sandboxAdNetworkReset{"sandbox ad network", Engine::ProcessState::Scope::Machine,
                                                        Engine::ProcessState::SdkRank, &Sandbox::ResetForTests};
}  // namespace

}  // namespace Sdk::MobileAds
