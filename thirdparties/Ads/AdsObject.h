#pragma once

#include <string>

namespace Ostrel::ThirdParties::Ads {

class AdsDelegate;

// A provider of the facade: one per platform over the advertising SDK, and one without any SDK.
// Fetches take the ad unit; shows and queries name it the zone.
class AdsObject {
public:
    // The strip of the screen the provider's banner takes: its edge and its height in screen pixels
    // (0 for a provider that never shows one). The game keeps its controls out of it, banner or not yet.
    struct BannerBand {
        bool AtTop = true;
        float HeightInPixels = 0.0f;
    };

    virtual ~AdsObject() = default;

    // Starts the SDK and keeps the callback object.
    virtual void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) = 0;
    // Loads and shows the banner made by the last banner fetch.
    virtual void ShowBannerWithZoneId(const std::string& zoneId) = 0;
    virtual void ShowInterstitialWithZoneId(const std::string& zoneId) = 0;
    virtual void ShowVideoInterstitialWithZoneId(const std::string& zoneId) = 0;
    // Shows the loaded rewarded ad of that zone.
    virtual void ShowVideoRewardedWithZoneId(const std::string& zoneId) = 0;
    // Makes a new banner for the unit.
    virtual void FetchBannerAd(const std::string& adUnit) = 0;
    virtual void FetchInterstitialAd(const std::string& adUnit) = 0;
    virtual void FetchVideoAd(const std::string& adUnit) = 0;
    virtual void FetchRewardedVideoAd(const std::string& adUnit) = 0;
    virtual bool IsBannerReady() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsVideoReady() = 0;
    virtual bool IsRewardedVideoReady(const std::string& zoneId) = 0;
    // The provider's own logging.
    virtual void SetLogging(bool status) = 0;
    virtual void InitTest(const std::string& appId) = 0;
    // Hides the banner.
    virtual void Hide() = 0;
    virtual BannerBand GetBannerBand() const { return {}; }
};

}  // namespace Ostrel::ThirdParties::Ads
