#include "thirdparties/Ads/Test/PanelTestAds.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/SceneManager.h"
#include "thirdparties/Ads/Ads.h"
#include "thirdparties/Ads/Test/TestAds.h"
#include "thirdparties/GameServices/Test/PanelTestGameServices.h"
#include "thirdparties/InApps/Test/PanelTestInApps.h"

namespace Ostrel::ThirdParties::Ads {

namespace {
// The facade keeps the callback object of the first visit for the life of the process, while the scene that
// made it comes and goes; so every visit's object stays alive with the process too.
std::vector<std::unique_ptr<TestAds>>& CallbackObjects() {
    static std::vector<std::unique_ptr<TestAds>> objects;
    return objects;
}
}  // namespace

void PanelTestAds::Start() {
    CallbackObjects().push_back(std::make_unique<TestAds>());
    Ads::Init(std::string(applicationId), CallbackObjects().back().get());
}

void PanelTestAds::ShowBanner() {
    Ads::FetchBannerAd(std::string(bannerUnit));
}

void PanelTestAds::HideBanner() {
    Ads::HideBanner();
}

void PanelTestAds::ShowIntersitial() {
    Ads::FetchInterstitialAd(std::string(interstitialUnit));
}

void PanelTestAds::ShowRewarded() {
    Ads::FetchRewardedVideoAd(std::string(rewardedUnit));
}

void PanelTestAds::GoToGameServicesScene() {
    Engine::SceneManager::LoadScene(GameServices::PanelTestGameServices::SceneName);
}

void PanelTestAds::GoToInAppsScene() {
    Engine::SceneManager::LoadScene(InApps::PanelTestInApps::SceneName);
}

}  // namespace Ostrel::ThirdParties::Ads
