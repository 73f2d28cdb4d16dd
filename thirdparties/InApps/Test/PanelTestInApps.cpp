/*
 * Handles the scene's one action by asking the scene manager to load the advertising test scene.
 */
#include "thirdparties/InApps/Test/PanelTestInApps.h"

#include "engine/Core/SceneManager.h"
#include "thirdparties/Ads/Test/PanelTestAds.h"

namespace Ostrel::ThirdParties::InApps {

void PanelTestInApps::GoToAdsScene() {
    Engine::SceneManager::LoadScene(Ads::PanelTestAds::SceneName);
}

}  // namespace Ostrel::ThirdParties::InApps
