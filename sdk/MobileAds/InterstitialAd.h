#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/MobileAds/AdRequest.h"
#include "sdk/MobileAds/FullScreenAd.h"

namespace Sdk::MobileAds {

// A full-screen ad the user may close at once.
class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;

    // Loads an ad for the unit; the completion comes after the network's latency with an ad or with an error.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);

    // Puts the ad on screen: OnAdFullScreenContentOpened and OnAdImpressionRecorded, later
    // OnAdFullScreenContentClosed when the user closes it.
    void Show();

    InterstitialAd(Detail::ServedKey, std::string adUnitId, bool personalised);
};

}  // namespace Sdk::MobileAds
