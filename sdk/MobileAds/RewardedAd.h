#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/MobileAds/AdRequest.h"
#include "sdk/MobileAds/FullScreenAd.h"

namespace Sdk::MobileAds {

// A full-screen ad that grants a reward once the user watched it to its end (the network's watch time,
// 5 s by default); closing it earlier grants nothing.
class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;

    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);

    // Puts the ad on screen; onUserEarnedReward runs (later, on the main thread) when the watch is complete,
    // before the user closes the ad.
    void Show(std::function<void(Reward)> onUserEarnedReward);

    // What the ad grants.
    Reward GetRewardItem() const;

    RewardedAd(Detail::ServedKey, std::string adUnitId, bool personalised);
};

}  // namespace Sdk::MobileAds
