#pragma once

#include <string_view>

#include "engine/Core/Component.h"
#include "sdk/MobileAds/TestUnits.h"

namespace Ostrel::ThirdParties::Ads {

// The developers' advertising scene "TestAds": each button calls one operation of the facade, and the scene's
// callback object shows what loads.
class PanelTestAds : public Engine::Component {
public:
    // The game's application id at the ad network.
    static constexpr std::string_view applicationId = Sdk::MobileAds::TestUnits::AppId;
    // The network's test units: it refuses a request without a unit, so an empty one would never show an ad.
    static constexpr std::string_view bannerUnit = Sdk::MobileAds::TestUnits::Banner;
    static constexpr std::string_view interstitialUnit = Sdk::MobileAds::TestUnits::Interstitial;
    static constexpr std::string_view rewardedUnit = Sdk::MobileAds::TestUnits::Rewarded1;

    void ShowBanner();
    void HideBanner();
    void ShowIntersitial();
    void ShowRewarded();
    void GoToGameServicesScene();
    void GoToInAppsScene();

    // The scene's first frame: a new callback object, handed to the facade (ignored after the first visit).
    void Start() override;
};

}  // namespace Ostrel::ThirdParties::Ads
