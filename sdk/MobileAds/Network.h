#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Object.h"
#include "sdk/MobileAds/AdRequest.h"
#include "sdk/MobileAds/AdTypes.h"
#include "sdk/MobileAds/BannerView.h"
#include "sdk/MobileAds/ConsentForm.h"
#include "sdk/MobileAds/FullScreenAd.h"
#include "sdk/MobileAds/Sandbox.h"

namespace Sdk::MobileAds::Detail {

class SandboxOverlay;

// The sandbox network behind every public class of MobileAds: its settings, the live banner views, the ad or form
// on screen and the answers waiting for their time. One per process; everything runs on the main thread.
class Network {
public:
    static Network& Get();

    // ---- delivery ----
    // Runs work at the start of a later frame, on the main thread (the world's post queue), after delay seconds of
    // the game's real-time clock (0: the next frame).
    void Schedule(double delay, std::function<void()> work);
    // Once a frame, from the overlay's update: hands the due answers to the post queue, runs the watch countdown.
    void Tick();
    static double Now();

    // ---- loads ----
    // Checks the unit and the fill when the answer is due and records a served ad; an error or the personalised flag.
    struct LoadAnswer {
        std::optional<LoadAdError> Error;
        bool Personalised = false;
    };
    LoadAnswer Serve(AdFormat format, const std::string& unit, const AdRequest& request);
    static ServedKey Key() { return {}; }

    // ---- banners ----
    struct BannerRecord {
        uint64_t Id = 0;
        std::string Unit;
        AdSize Size{0, 0};
        AdPosition Position = AdPosition::Top;
        std::shared_ptr<BannerEvents> Events;
        bool Loaded = false;
        bool Hidden = false;
        uint64_t LoadSerial = 0;
    };
    uint64_t AddBanner(const BannerView& view, std::shared_ptr<BannerEvents> events);
    void RemoveBanner(uint64_t id);
    BannerRecord* FindBanner(uint64_t id);
    void LoadBanner(uint64_t id, const AdRequest& request);
    void SetBannerHidden(uint64_t id, bool hidden);
    // The newest banner view alive (the one drawn).
    const BannerRecord* CurrentBanner() const;

    // ---- full-screen ads ----
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward);
    void Destroyed(FullScreenAd& ad);

    // ---- consent ----
    void UpdateConsent(const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> done);
    ConsentStatus Status();
    bool FormAvailable() const { return formAvailable; }
    void LoadForm(ConsentForm::LoadCallback done);
    void ShowForm(ConsentForm& form, bool alreadyShown, ConsentForm::DismissCallback done);
    void ResetConsent();
    bool PrivacyOptionsRequired() const;
    void ShowPrivacyOptionsForm(ConsentForm::DismissCallback done);

    // ---- the user ----
    bool IsShowing() const { return showing.has_value(); }
    bool ShownAdWatched() const;
    double WatchRemaining() const;
    bool Close();
    bool Click();
    bool AnswerForm(FormAnswer answer);
    bool FormShowing() const { return form.has_value(); }

    // ---- read-out ----
    SandboxState State();

    // ---- settings ----
    struct Settings {
        bool Fill[3] = {true, true, true};
        double Latency = Sandbox::DefaultLatency;
        double RewardedWatchSeconds = Sandbox::DefaultRewardedWatchSeconds;
        ConsentUpdateAnswer ConsentAnswer = ConsentUpdateAnswer::NotRequired;
        std::map<std::string, AdFormat, std::less<>> ExtraUnits;
    };
    Settings settings;
    bool initialized = false;
    bool eventsOnMainThread = false;

    // Everything but the settings.
    void Relaunch();

    // What the overlay draws.
    struct Showing {
        std::shared_ptr<FullScreenAd> Ad;  // none for a banner's advertiser page
        uint64_t BannerId = 0;
        AdFormat Format = AdFormat::Interstitial;
        std::string Unit;
        double Start = 0.0;
        double WatchDuration = 0.0;
        bool RewardGranted = false;
        std::function<void(Reward)> OnReward;
    };
    const std::optional<Showing>& CurrentShowing() const { return showing; }
    const std::vector<BannerRecord>& Banners() const { return banners; }

private:
    struct Pending {
        double Due;
        std::function<void()> Work;
    };
    struct FormOnScreen {
        uint64_t FormId;
        ConsentForm::DismissCallback Done;
    };

    // The overlay of the current world, made when first needed.
    SandboxOverlay* Overlay();
    void Redraw();
    bool ConsentAllowsPersonalised();

    std::vector<Pending> pending;
    std::vector<Pending> dueScratch;
    std::vector<BannerRecord> banners;
    uint64_t nextId = 1;
    std::optional<Showing> showing;
    std::optional<FormOnScreen> form;
    std::optional<ConsentStatus> status;  // computed from the stored answer on first use
    bool formAvailable = false;
    bool underAge = false;
    std::deque<ServedAd> served;
    uint64_t servedCount = 0;
    Engine::Ref<SandboxOverlay> overlay;
    bool overlayMade = false;  // an overlay was made, so its going means its world ended
};

}  // namespace Sdk::MobileAds::Detail
