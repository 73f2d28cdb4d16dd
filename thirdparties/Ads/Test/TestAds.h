#pragma once

#include "thirdparties/Ads/AdsDelegate.h"

namespace Ostrel::ThirdParties::Ads {

// The advertising test scene's callback object: shows a fetched interstitial or rewarded ad as soon as it has
// loaded; every other report is ignored (a loaded banner too: the scene never shows one itself).
class TestAds : public AdsDelegate {
public:
    void OnAdsLoaded(Ads::AdTypes adType, const std::string& zoneId) override;
    void OnError(const std::string& description, Ads::AdTypes type, const std::string& zoneId) override;
    void OnClick(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnClose(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnShow(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnReward(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnInitialization() override;
};

}  // namespace Ostrel::ThirdParties::Ads
