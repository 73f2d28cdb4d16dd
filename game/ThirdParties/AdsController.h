#pragma once

#include <functional>
#include <map>
#include <string>

namespace Ostrel::Games::Merge {

// The game's advertising policy: keeps one rewarded ad per zone loaded, shows one when a screen asks and
// hands the screen's reward action back once the player has earned the reward.
//
// The advertising SDK is not wired in yet: no ad ever loads, so a request only shows the loading overlay
// (which hides itself after 10 seconds) and waits; no reward is ever earned and no reward action runs.
// The SDK's events will only set the flags of the records below; the per-frame step acts on them.
class AdsController {
public:
    static constexpr float autoFetchBannerInterval = 30.0f;
    static constexpr float autoFetchInterstitialInterval = 30.0f;
    static constexpr float autoFetchRewardedsInterval = 30.0f;
    static constexpr float showInterstitialInterval = 60.0f;

    struct RewardedInfo {
        bool ShouldFetch = false;
        bool ShowOnFetched = false;
        float LastTimeFetched = 0.0f;
        bool IsLoaded = false;
        bool ShouldGiveReward = false;
        std::function<void()> OnRewardAction;
    };

    AdsController();

    // Called by Game first thing every frame.
    void Update();
    // A screen asks for a rewarded ad of one of the four zones of the ad settings. onRewardAction runs at
    // most once, in a later frame, and only for a finished ad; a newer request for the zone replaces it.
    void ShowRewarded(const std::string& rewardedId, std::function<void()> onRewardAction);
    // The shop asks for an interstitial; at most one shows per minute, and only one already loaded.
    void ShowInterstitial();

    // The zone's record, or null for a zone never fetched (diagnostics).
    const RewardedInfo* Rewarded(const std::string& rewardedId) const;

private:
    void FetchRewarded(const std::string& rewardedId);
    static void Log(const std::string& message);
    static float Clock();

    bool shouldHideLoadingAdUI = false;
    bool interstitialLoaded = false;
    float lastTimeInterstitialShowed = 0.0f;
    std::map<std::string, RewardedInfo> rewardeds;
};

}  // namespace Ostrel::Games::Merge
