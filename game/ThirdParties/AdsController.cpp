#include "game/ThirdParties/AdsController.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "game/Game.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UILoadingAd.h"
#include "thirdparties/Ads/Ads.h"

namespace Ostrel::Games::Merge {

using Ostrel::ThirdParties::Ads::Ads;
namespace MobileAds = Sdk::MobileAds;

template <class F>
auto AdsController::Guarded(F f) {
    return [weak = std::weak_ptr<AdsController*>(self), f = std::move(f)](auto&&... args) {
        if (weak.lock()) f(std::forward<decltype(args)>(args)...);
    };
}

AdsController::AdsController() : self(std::make_shared<AdsController*>(this)) {
    const auto& ads = Game::ThirdpartiesConfig().Ads();
    Log("Ads Init: " + ads.AppId + std::string(52, '-'));
    Ads::Init(ads.AppId, this);
    FetchAndShowBanner();
    FetchInterstitial();
    for (const std::string& unit : ads.rewarded) FetchRewarded(unit);
    // Only now: ads are requested before consent is asked for, and never wait for it.
    MobileAds::ConsentRequestParameters parameters;
    parameters.TagForUnderAgeOfConsent = false;
    MobileAds::ConsentInformation::Update(
        parameters, Guarded([this](const std::optional<MobileAds::FormError>& error) { OnConsentInfoUpdated(error); }));
}

AdsController::~AdsController() = default;

void AdsController::Log(const std::string& message) {
    Engine::Log::Info("PALBRIX: " + message);
}

// Real time, so that a slowed or paused game does not hold the fetch timers back.
float AdsController::Clock() {
    return Engine::Time::RealtimeSinceStartup();
}

const AdsController::RewardedInfo* AdsController::Rewarded(const std::string& rewardedId) const {
    const auto found = rewardeds.find(rewardedId);
    return found == rewardeds.end() ? nullptr : &found->second;
}

AdsController::RewardedInfo* AdsController::ZoneOf(const std::string& zoneId) {
    // An empty zone is never one of ours, even if the settings left a zone empty: such an event must not
    // pay the action of whichever screen asked for that zone.
    if (zoneId.empty()) return nullptr;
    const auto found = rewardeds.find(zoneId);
    return found == rewardeds.end() ? nullptr : &found->second;
}

// ---- fetching and showing ------------------------------------------------------------------

void AdsController::FetchAndShowBanner() {
    const auto& ads = Game::ThirdpartiesConfig().Ads();
    Log("Fetching Banner: " + ads.BannerId);
    Log("Showing Banner");
    Ads::FetchBannerAd(ads.BannerId);
    Ads::ShowBannerWithZone("");
    lastTimeBannerFetched = Clock();
}

void AdsController::FetchInterstitial() {
    const auto& ads = Game::ThirdpartiesConfig().Ads();
    Log("Fetching Interstitial: " + ads.InterstitialId);
    Ads::FetchInterstitialAd(ads.InterstitialId);
    lastTimeInterstitialFetched = Clock();
}

void AdsController::FetchRewarded(const std::string& rewardedId) {
    Log("Fetching Rewarded: " + rewardedId);
    // A zone's record is made by its first fetch and lives as long as the controller.
    RewardedInfo& info = rewardeds[rewardedId];
    // The provider ignores a fetch of a zone that is loading or loaded, so fetching often is harmless.
    Ads::FetchRewardedVideoAd(rewardedId);
    info.LastTimeFetched = Clock();
}

void AdsController::ShowRewarded(const std::string& rewardedId, std::function<void()> onRewardAction) {
    const auto found = rewardeds.find(rewardedId);
    if (found == rewardeds.end()) {
        Engine::Log::Error("PALBRIX: no rewarded zone " + rewardedId);
        return;
    }
    RewardedInfo& info = found->second;
    if (info.IsLoaded) {
        Log("Showing Rewarded: " + rewardedId);
        info.OnRewardAction = std::move(onRewardAction);
        if (UILoadingAd* overlay = Game::UILoadingAd()) overlay->Show(nullptr);
        Ads::ShowVideoRewardedWithZone(rewardedId);
        return;
    }
    info.ShowOnFetched = true;
    info.OnRewardAction = std::move(onRewardAction);
    if (UILoadingAd* overlay = Game::UILoadingAd()) overlay->Show(nullptr);
    FetchRewarded(rewardedId);
}

void AdsController::WithdrawRewarded(const std::string& rewardedId) {
    RewardedInfo* info = ZoneOf(rewardedId);
    if (!info || !info->ShowOnFetched) return;
    info->ShowOnFetched = false;
    info->OnRewardAction = nullptr;
}

void AdsController::ShowInterstitial() {
    const float now = Clock();
    if (lastTimeInterstitialShowed != 0.0f &&
        !(now - lastTimeInterstitialShowed > Game::EconomyDefs().ads.interstitialInterval))
        return;
    // Nothing loaded: no fetch from here, the per-frame step keeps one loading.
    if (!interstitialLoaded) return;
    Log("Showing Interstitial");
    lastTimeInterstitialShowed = now;
    if (UILoadingAd* overlay = Game::UILoadingAd()) overlay->Show(nullptr);
    Ads::ShowInterstitialWithZone("");
}

// ---- the per-frame step --------------------------------------------------------------------

void AdsController::Update() {
    // The flag stays set: once a banner has loaded, the logo stays hidden, also after that banner closed.
    if (shouldHideLogo) {
        if (Merge::UIBoard* hud = Game::UIBoard()) hud->ActivateLogo(false);
    }
    if (shouldHideLoadingAdUI) {
        shouldHideLoadingAdUI = false;
        if (UILoadingAd* overlay = Game::UILoadingAd()) overlay->Hide();
    }
    if (!bannerLoaded && Clock() - lastTimeBannerFetched > autoFetchBannerInterval) FetchAndShowBanner();
    if (shouldFetchInterstitial) {
        shouldFetchInterstitial = false;
        FetchInterstitial();
    }
    if (!interstitialLoaded && Clock() - lastTimeInterstitialFetched > autoFetchInterstitialInterval)
        FetchInterstitial();
    // Every call below works on zones that already have a record, so the map never changes during the walk.
    for (auto& [id, info] : rewardeds) {
        if (info.ShouldFetch) {
            info.ShouldFetch = false;
            FetchRewarded(id);
        } else if (!info.IsLoaded && Clock() - info.LastTimeFetched > autoFetchRewardedsInterval) {
            FetchRewarded(id);
        }
        if (info.IsLoaded && info.ShowOnFetched) {
            info.ShowOnFetched = false;
            ShowRewarded(id, info.OnRewardAction);
        }
        if (info.ShouldGiveReward) {
            // A copy: the action may ask for this zone again, which replaces the stored one.
            if (std::function<void()> action = info.OnRewardAction) {
                Game::Buzz();
                action();
            }
            info.OnRewardAction = nullptr;
            info.ShouldGiveReward = false;
            Game::MarkDirty();
        }
    }
    if (shouldShowSorryPopup) {
        shouldShowSorryPopup = false;
        if (UIInfoPopup* popup = Game::UIInfoPopup())
            popup->Show("Sorry!", "There are no videos available right now, please try again later.");
    }
}

// ---- AdsDelegate ---------------------------------------------------------------------------

void AdsController::OnAdsLoaded(AdTypes adType, const std::string& zoneId) {
    Log(std::string("OnAdsLoaded: ") + Ads::AdTypeName(adType));
    switch (adType) {
        case AdTypes::VIDEOREWARDED:
            if (RewardedInfo* info = ZoneOf(zoneId)) info->IsLoaded = true;
            break;
        case AdTypes::INTERSTITIAL:
            interstitialLoaded = true;
            break;
        case AdTypes::BANNER:
            bannerLoaded = true;
            shouldHideLogo = true;
            break;
        case AdTypes::VIDEOINTERSTITIAL:
            break;
    }
}

void AdsController::OnError(const std::string& description, AdTypes type, const std::string& zoneId) {
    Log(std::string("OnError: ") + Ads::AdTypeName(type) + " (" + description + ")");
    switch (type) {
        case AdTypes::VIDEOREWARDED:
            if (RewardedInfo* info = ZoneOf(zoneId); info && info->ShowOnFetched) {
                shouldHideLoadingAdUI = true;
                shouldShowSorryPopup = true;
                info->ShowOnFetched = false;
            }
            break;
        case AdTypes::INTERSTITIAL:
            shouldHideLoadingAdUI = true;
            break;
        case AdTypes::BANNER:
        case AdTypes::VIDEOINTERSTITIAL:
            break;
    }
}

void AdsController::OnClick(AdTypes adType, const std::string&, const std::string&) {
    Log(std::string("OnClick: ") + Ads::AdTypeName(adType));
}

void AdsController::OnClose(AdTypes adType, const std::string&, const std::string& zoneId) {
    Log(std::string("OnClose: ") + Ads::AdTypeName(adType));
    switch (adType) {
        case AdTypes::VIDEOREWARDED:
            if (RewardedInfo* info = ZoneOf(zoneId)) {
                shouldHideLoadingAdUI = true;
                info->ShouldFetch = true;
                // The reward already started the next fetch: when that ad loaded while the player stayed on the
                // finished one, the zone is loaded, and the provider would ignore every fetch meant to reload it.
                info->IsLoaded = Ads::isRewardedVideoReady(zoneId);
            }
            break;
        case AdTypes::INTERSTITIAL:
            shouldHideLoadingAdUI = true;
            shouldFetchInterstitial = true;
            interstitialLoaded = false;
            break;
        case AdTypes::BANNER:
            bannerLoaded = false;
            break;
        case AdTypes::VIDEOINTERSTITIAL:
            break;
    }
}

void AdsController::OnShow(AdTypes adType, const std::string&, const std::string&) {
    Log(std::string("OnShow: ") + Ads::AdTypeName(adType));
}

void AdsController::OnReward(AdTypes adType, const std::string&, const std::string& zoneId) {
    Log(std::string("OnReward: ") + Ads::AdTypeName(adType));
    if (adType != AdTypes::VIDEOREWARDED) return;
    if (RewardedInfo* info = ZoneOf(zoneId)) {
        shouldHideLoadingAdUI = true;
        info->ShouldFetch = true;
        info->ShouldGiveReward = true;
    }
}

void AdsController::OnInitialization() {}

// ---- consent -------------------------------------------------------------------------------

void AdsController::OnConsentInfoUpdated(const std::optional<MobileAds::FormError>& error) {
    if (error) {
        Engine::Log::Error(error->GetMessage());
        return;
    }
    if (MobileAds::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void AdsController::LoadConsentForm() {
    MobileAds::ConsentForm::Load(Guarded(
        [this](std::shared_ptr<MobileAds::ConsentForm> consentForm, const std::optional<MobileAds::FormError>& error) {
            OnLoadConsentForm(std::move(consentForm), error);
        }));
}

// The same as LoadConsentForm: the flow's loop comes back here after each dismissal.
void AdsController::LoadForm() {
    LoadConsentForm();
}

void AdsController::OnLoadConsentForm(std::shared_ptr<MobileAds::ConsentForm> consentForm,
                                      const std::optional<MobileAds::FormError>& error) {
    if (error) {
        Engine::Log::Error(error->GetMessage());
        return;
    }
    _consentForm = std::move(consentForm);
    // Only a required consent shows the form; not yet known, not required and obtained end the flow.
    if (_consentForm && MobileAds::ConsentInformation::GetConsentStatus() == MobileAds::ConsentStatus::Required)
        _consentForm->Show(
            Guarded([this](const std::optional<MobileAds::FormError>& showError) { OnShowForm(showError); }));
}

void AdsController::OnShowForm(const std::optional<MobileAds::FormError>& error) {
    if (error) {
        Engine::Log::Error(error->GetMessage());
        return;
    }
    // A new form: it is shown again for as long as the status stays required.
    LoadForm();
}

}  // namespace Ostrel::Games::Merge
