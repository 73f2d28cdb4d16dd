/*
 * Runs a single SDK load and turns its outcome into events. The constructor starts the load,
 * OnRewardedLoaded keeps the ad or reports the failure, and Show passes the earned reward on. The
 * callbacks given to the SDK hold a weak handle, so they do nothing once the wrapper is gone.
 */
#include "thirdparties/Ads/OstrelRewardedAd.h"

#include "sdk/MobileAds/AdRequest.h"

namespace Ostrel::ThirdParties::Ads {

OstrelRewardedAd::OstrelRewardedAd(const std::string& rewardedAdUnit)
    : self(std::make_shared<OstrelRewardedAd*>(this)) {
    const Sdk::MobileAds::AdRequest request;
    std::weak_ptr<OstrelRewardedAd*> weak = self;
    // The SDK answers in a later frame, so the caller's subscriptions made right after construction are in time.
    Sdk::MobileAds::RewardedAd::Load(
        rewardedAdUnit, request,
        [weak](std::shared_ptr<Sdk::MobileAds::RewardedAd> ad, std::optional<Sdk::MobileAds::LoadAdError> error) {
            if (const auto wrapper = weak.lock()) (*wrapper)->OnRewardedLoaded(std::move(ad), std::move(error));
        });
    isFetching = true;
}

OstrelRewardedAd::~OstrelRewardedAd() = default;

bool OstrelRewardedAd::IsLoaded() const {
    return rewardedAd && rewardedAd->CanShowAd();
}

void OstrelRewardedAd::OnRewardedLoaded(std::shared_ptr<Sdk::MobileAds::RewardedAd> ad,
                                        std::optional<Sdk::MobileAds::LoadAdError> error) {
    // Cleared on failure as well, since FetchRewardedVideoAd turns a unit away while its wrapper
    // is still fetching.
    isFetching = false;
    if (ad && !error) {
        // Stored before OnAdLoad is raised, because the subscriber reads the ad through
        // RewardedAd().
        rewardedAd = std::move(ad);
        if (OnAdLoad.HasSubscribers()) OnAdLoad.Raise();
        return;
    }
    // A completion without an ad and without an error still reaches the subscribers as an
    // InternalError.
    if (OnAdLoadFailed.HasSubscribers())
        OnAdLoadFailed.Raise(error.value_or(
            Sdk::MobileAds::LoadAdError(Sdk::MobileAds::AdError::InternalError, "The load completed without an ad")));
}

void OstrelRewardedAd::Show() {
    if (!rewardedAd) return;
    std::weak_ptr<OstrelRewardedAd*> weak = self;
    // The reward's type and amount do not matter to the game.
    rewardedAd->Show([weak](Sdk::MobileAds::Reward) {
        const auto wrapper = weak.lock();
        if (wrapper && (*wrapper)->OnUserEarnedReward.HasSubscribers()) (*wrapper)->OnUserEarnedReward.Raise();
    });
}

}  // namespace Ostrel::ThirdParties::Ads
