#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/Definitions/EconomyDefs.h"
#include "sdk/MobileAds/ConsentForm.h"
#include "sdk/MobileAds/ConsentInformation.h"
#include "thirdparties/Ads/AdsDelegate.h"

namespace Ostrel::Games::Merge {

// The game's advertising policy: keeps a banner on screen, one interstitial and one rewarded ad per
// zone loaded, shows an interstitial when the shop asks (at most once a minute), shows a rewarded ad when
// a screen asks and hands the screen's reward action back once the player has earned the reward. It also
// runs the consent flow once at start-up, after the first requests (ads never wait for consent).
//
// The SDK's events only set the flags of the controller and of the zones' records; the per-frame step
// acts on them, so nothing that touches a screen ever runs inside an SDK callback.
class AdsController : public Ostrel::ThirdParties::Ads::AdsDelegate {
public:
    using AdTypes = Ostrel::ThirdParties::Ads::Ads::AdTypes;

    static constexpr float autoFetchBannerInterval = 30.0f;
    static constexpr float autoFetchInterstitialInterval = 30.0f;
    static constexpr float autoFetchRewardedsInterval = 30.0f;
    // The shipped economy's least time between two interstitials (EconomyDefs), for code that runs without a
    // game; the controller reads the game's.
    static constexpr float showInterstitialInterval = EconomyDefs::AdsDefs{}.interstitialInterval;

    struct RewardedInfo {
        bool ShouldFetch = false;
        bool ShowOnFetched = false;
        float LastTimeFetched = 0.0f;
        bool IsLoaded = false;
        bool ShouldGiveReward = false;
        std::function<void()> OnRewardAction;
    };

    AdsController();
    ~AdsController() override;
    AdsController(const AdsController&) = delete;
    AdsController& operator=(const AdsController&) = delete;

    // Called by Game first thing every frame.
    void Update();
    // A screen asks for a rewarded ad of one of the four zones of the ad settings. onRewardAction runs at
    // most once, in a later frame, and only for a finished ad; a newer request for the zone replaces it.
    void ShowRewarded(const std::string& rewardedId, std::function<void()> onRewardAction);
    // A screen that closes while its ad is still loading takes its request back: the ad will not pop up over a
    // screen that is gone, and nothing is paid for it. An ad already shown keeps its reward.
    void WithdrawRewarded(const std::string& rewardedId);
    // The shop asks for an interstitial; at most one shows per minute, and only one already loaded.
    void ShowInterstitial();

    // AdsDelegate: each only records what happened.
    void OnAdsLoaded(AdTypes adType, const std::string& zoneId) override;
    void OnError(const std::string& description, AdTypes type, const std::string& zoneId) override;
    void OnClick(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnClose(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnShow(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnReward(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnInitialization() override;

    // Read-outs (the console's state, tests).
    const RewardedInfo* Rewarded(const std::string& rewardedId) const;
    const std::map<std::string, RewardedInfo>& Rewardeds() const { return rewardeds; }
    bool BannerLoaded() const { return bannerLoaded; }
    bool InterstitialLoaded() const { return interstitialLoaded; }
    bool ShouldHideLogo() const { return shouldHideLogo; }
    float LastTimeBannerFetched() const { return lastTimeBannerFetched; }
    float LastTimeInterstitialFetched() const { return lastTimeInterstitialFetched; }
    float LastTimeInterstitialShowed() const { return lastTimeInterstitialShowed; }
    const std::shared_ptr<Sdk::MobileAds::ConsentForm>& ConsentForm() const { return _consentForm; }

private:
    void FetchAndShowBanner();
    void FetchInterstitial();
    void FetchRewarded(const std::string& rewardedId);
    // The record of a zone an SDK event names, or null when there is none (events without a zone, as the
    // editor provider's reward, and zones never fetched are ignored).
    RewardedInfo* ZoneOf(const std::string& zoneId);
    static void Log(const std::string& message);
    static float Clock();

    void OnConsentInfoUpdated(const std::optional<Sdk::MobileAds::FormError>& error);
    void LoadConsentForm();
    void LoadForm();
    void OnLoadConsentForm(std::shared_ptr<Sdk::MobileAds::ConsentForm> consentForm,
                           const std::optional<Sdk::MobileAds::FormError>& error);
    void OnShowForm(const std::optional<Sdk::MobileAds::FormError>& error);
    // Runs f only while this controller lives: the consent service may answer after the scene has gone.
    template <class F>
    auto Guarded(F f);

    bool shouldHideLogo = false;
    bool shouldHideLoadingAdUI = false;
    bool shouldFetchInterstitial = false;
    bool shouldShowSorryPopup = false;
    bool bannerLoaded = false;
    bool interstitialLoaded = false;
    float lastTimeBannerFetched = 0.0f;
    float lastTimeInterstitialFetched = 0.0f;
    float lastTimeInterstitialShowed = 0.0f;
    std::map<std::string, RewardedInfo> rewardeds;
    std::shared_ptr<Sdk::MobileAds::ConsentForm> _consentForm;
    std::shared_ptr<AdsController*> self;
};

}  // namespace Ostrel::Games::Merge
