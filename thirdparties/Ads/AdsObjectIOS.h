#pragma once

#include "thirdparties/Ads/MobileAdsObject.h"

namespace Ostrel::ThirdParties::Ads {

// The iOS provider: the banner at the bottom of the screen, its request made by the SDK's request
// builder, and no reload after its advertiser's page closes.
class AdsObjectIOS : public MobileAdsObject {
protected:
    Sdk::MobileAds::AdPosition BannerPosition() const override { return Sdk::MobileAds::AdPosition::Bottom; }
    bool ReloadsBannerAfterFullScreenContent() const override { return false; }
    Sdk::MobileAds::AdRequest BannerAdRequest() const override {
        return Sdk::MobileAds::AdRequestBuilder().CreateAdRequest();
    }
};

}  // namespace Ostrel::ThirdParties::Ads
