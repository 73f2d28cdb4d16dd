#pragma once

#include "thirdparties/Ads/AdsObject.h"

namespace Ostrel::ThirdParties::Ads {

// The provider without any SDK: it answers at once, inside the call, and never serves an ad. An
// interstitial "loads" and "closes" at once; a rewarded fetch reports a reward without a zone id, which
// the game ignores. The factory never picks it; tests and tools may use it directly.
class AdsObjectEditor : public AdsObject {
public:
    void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) override;
    void ShowBannerWithZoneId(const std::string& zoneId) override;
    void ShowInterstitialWithZoneId(const std::string& zoneId) override;
    void ShowVideoInterstitialWithZoneId(const std::string& zoneId) override;
    void ShowVideoRewardedWithZoneId(const std::string& zoneId) override;
    void FetchBannerAd(const std::string& adUnit) override;
    void FetchInterstitialAd(const std::string& adUnit) override;
    void FetchVideoAd(const std::string& adUnit) override;
    void FetchRewardedVideoAd(const std::string& adUnit) override;
    bool IsBannerReady() override;
    bool IsInterstitialReady() override;
    bool IsVideoReady() override;
    bool IsRewardedVideoReady(const std::string& zoneId) override;
    void SetLogging(bool status) override;
    void InitTest(const std::string& appId) override;
    void Hide() override;

private:
    AdsDelegate* _adsDelegate = nullptr;
};

}  // namespace Ostrel::ThirdParties::Ads
