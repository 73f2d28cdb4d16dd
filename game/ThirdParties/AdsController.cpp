#include "game/ThirdParties/AdsController.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "game/Game.h"
#include "game/UI/UILoadingAd.h"

namespace Ostrel::Games::Merge {

AdsController::AdsController() {
    const auto& ads = Game::ThirdpartiesConfig().Ads();
    Log("Ads Init: " + ads.AppId + std::string(52, '-'));
    // The banner and the interstitial come with the advertising SDK.
    FetchRewarded(ads.RewardedDoubleOfflineId);
    FetchRewarded(ads.RewardedRouletteId);
    FetchRewarded(ads.RewardedDoubleProductionId);
    FetchRewarded(ads.RewardedShopId);
}

void AdsController::Log(const std::string& message) { Engine::Log::Info("PALBRIX: " + message); }

// Real time, so that a slowed or paused game does not hold the fetch timers back.
float AdsController::Clock() { return Engine::Time::RealtimeSinceStartup(); }

const AdsController::RewardedInfo* AdsController::Rewarded(const std::string& rewardedId) const {
    const auto found = rewardeds.find(rewardedId);
    return found == rewardeds.end() ? nullptr : &found->second;
}

void AdsController::FetchRewarded(const std::string& rewardedId) {
    Log("Fetching Rewarded: " + rewardedId);
    RewardedInfo& info = rewardeds[rewardedId];
    info.LastTimeFetched = Clock();
}

void AdsController::ShowRewarded(const std::string& rewardedId, std::function<void()> onRewardAction) {
    const auto found = rewardeds.find(rewardedId);
    if (found == rewardeds.end()) {
        Engine::Log::Error("PALBRIX: no rewarded zone " + rewardedId);
        return;
    }
    RewardedInfo& info = found->second;
    info.OnRewardAction = std::move(onRewardAction);
    if (UILoadingAd* overlay = Game::UILoadingAd()) overlay->Show(nullptr);
    if (info.IsLoaded) {
        Log("Showing Rewarded: " + rewardedId);
        return;
    }
    info.ShowOnFetched = true;
    FetchRewarded(rewardedId);
}

void AdsController::ShowInterstitial() {
    const float now = Clock();
    if (lastTimeInterstitialShowed != 0.0f && !(now - lastTimeInterstitialShowed > showInterstitialInterval)) return;
    if (!interstitialLoaded) return;
    Log("Showing Interstitial");
    lastTimeInterstitialShowed = now;
    if (UILoadingAd* overlay = Game::UILoadingAd()) overlay->Show(nullptr);
}

void AdsController::Update() {
    if (shouldHideLoadingAdUI) {
        shouldHideLoadingAdUI = false;
        if (UILoadingAd* overlay = Game::UILoadingAd()) overlay->Hide();
    }
    const float now = Clock();
    // Every call below works on zones that already have a record, so the map never changes during the walk.
    for (auto& [id, info] : rewardeds) {
        if (info.ShouldFetch) {
            info.ShouldFetch = false;
            FetchRewarded(id);
        } else if (!info.IsLoaded && now - info.LastTimeFetched > autoFetchRewardedsInterval) {
            FetchRewarded(id);
        }
        if (info.IsLoaded && info.ShowOnFetched) {
            info.ShowOnFetched = false;
            ShowRewarded(id, info.OnRewardAction);
        }
        if (info.ShouldGiveReward) {
            if (auto action = info.OnRewardAction) action();
            info.OnRewardAction = nullptr;
            info.ShouldGiveReward = false;
        }
    }
}

}  // namespace Ostrel::Games::Merge
