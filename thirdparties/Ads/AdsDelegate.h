#pragma once

#include <string>

#include "thirdparties/Ads/Ads.h"

namespace Ostrel::ThirdParties::Ads {

// How a provider reports ad events to the game. `provider` is the ad network's name as the provider
// reports it; `zoneId` is the zone the event belongs to, empty where the provider does not tell it.
class AdsDelegate {
public:
    virtual ~AdsDelegate() = default;

    virtual void OnAdsLoaded(Ads::AdTypes adType, const std::string& zoneId) = 0;
    // `description` is the network's error message.
    virtual void OnError(const std::string& description, Ads::AdTypes type, const std::string& zoneId) = 0;
    virtual void OnClick(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnClose(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnShow(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnReward(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnInitialization() = 0;
};

}  // namespace Ostrel::ThirdParties::Ads
