#include "thirdparties/InApps/Test/PanelTestInApps.h"

#include "engine/Core/SceneManager.h"

namespace Ostrel::ThirdParties::InApps {

void PanelTestInApps::GoToAdsScene() { Engine::SceneManager::LoadScene("TestAds"); }

}  // namespace Ostrel::ThirdParties::InApps
