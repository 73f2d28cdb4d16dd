#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Core/Event.h"
#include "sdk/MobileAds/AdTypes.h"
#include "sdk/MobileAds/RewardedAd.h"

namespace Ostrel::ThirdParties::Ads {

// One load of one rewarded ad of the SDK for one ad unit: the load starts at construction, and its
// completion and the reward come back as three events. A failed wrapper is never reused; the providers
// make a new one for every new load, and the wrapper never destroys its ad.
class OstrelRewardedAd {
public:
    Engine::Event<> OnAdLoad;
    Engine::Event<Sdk::MobileAds::LoadAdError> OnAdLoadFailed;
    Engine::Event<> OnUserEarnedReward;

    explicit OstrelRewardedAd(const std::string& rewardedAdUnit);
    ~OstrelRewardedAd();
    OstrelRewardedAd(const OstrelRewardedAd&) = delete;
    OstrelRewardedAd& operator=(const OstrelRewardedAd&) = delete;

    const std::shared_ptr<Sdk::MobileAds::RewardedAd>& RewardedAd() const { return rewardedAd; }
    bool IsFetching() const { return isFetching; }
    // The ad has loaded and the SDK says it can be shown.
    bool IsLoaded() const;
    // Shows the loaded ad; without one nothing happens.
    void Show();
    void SetRewardedAdFetching(bool fetching) { isFetching = fetching; }
    // The SDK's load completion.
    void OnRewardedLoaded(std::shared_ptr<Sdk::MobileAds::RewardedAd> ad,
                          std::optional<Sdk::MobileAds::LoadAdError> error);

private:
    std::shared_ptr<Sdk::MobileAds::RewardedAd> rewardedAd;
    bool isFetching = false;
    // The SDK's answers may come after a provider has dropped this wrapper; they then find no one.
    std::shared_ptr<OstrelRewardedAd*> self;
};

}  // namespace Ostrel::ThirdParties::Ads
