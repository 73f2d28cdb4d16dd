/*
 * Turns a load request into a scheduled network answer, then into a shared ad or an error. Showing
 * is left to the base class.
 */
#include "sdk/MobileAds/RewardedAd.h"

#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds {

RewardedAd::RewardedAd(Detail::ServedKey, std::string adUnitId, bool personalised)
    : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId), personalised) {}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) {
    Detail::Network& network = Detail::Network::Get();
    // The request and unit are captured by copy: the caller's references may be gone when the
    // answer runs.
    network.Schedule(network.settings.Latency, [&network, adUnitId, request, onLoaded = std::move(onLoaded)] {
        Detail::Network::LoadAnswer answer = network.Serve(AdFormat::Rewarded, adUnitId, request);
        // Serve has already run, so a load without a callback still goes through the network.
        if (!onLoaded) return;
        if (answer.Error) {
            onLoaded(nullptr, answer.Error);
            return;
        }
        onLoaded(std::make_shared<RewardedAd>(Detail::Network::Key(), adUnitId, answer.Personalised), std::nullopt);
    });
}

void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) {
    Present(std::move(onUserEarnedReward));
}

Reward RewardedAd::GetRewardItem() const {
    return {"reward", 1.0};
}

}  // namespace Sdk::MobileAds
