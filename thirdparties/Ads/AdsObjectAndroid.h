#pragma once

#include "thirdparties/Ads/MobileAdsObject.h"

namespace Ostrel::ThirdParties::Ads {

// The Android provider: the banner at the top of the screen, loaded again with a new default request
// when the user returns from its advertiser's page. The desktop game runs it over the sandbox network.
class AdsObjectAndroid : public MobileAdsObject {
protected:
    Sdk::MobileAds::AdPosition BannerPosition() const override { return Sdk::MobileAds::AdPosition::Top; }
    bool ReloadsBannerAfterFullScreenContent() const override { return true; }
    Sdk::MobileAds::AdRequest BannerAdRequest() const override { return Sdk::MobileAds::AdRequest(); }
};

}  // namespace Ostrel::ThirdParties::Ads
