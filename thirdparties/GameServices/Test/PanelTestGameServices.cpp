#include "thirdparties/GameServices/Test/PanelTestGameServices.h"

#include <memory>
#include <vector>

#include "engine/Core/SceneManager.h"
#include "thirdparties/Ads/Test/PanelTestAds.h"
#include "thirdparties/GameServices/GameServices.h"
#include "thirdparties/GameServices/Test/TestGameServices.h"

namespace Ostrel::ThirdParties::GameServices {

namespace {
// The facade keeps the callback object of the first visit for the life of the process, while the scene that
// made it comes and goes; so every visit's object stays alive with the process too.
std::vector<std::unique_ptr<TestGameServices>>& CallbackObjects() {
    static std::vector<std::unique_ptr<TestGameServices>> objects;
    return objects;
}
}  // namespace

void PanelTestGameServices::Start() {
    CallbackObjects().push_back(std::make_unique<TestGameServices>());
    GameServices::InitGameServices(CallbackObjects().back().get());
}

void PanelTestGameServices::Authenticate() {
    GameServices::Authenticate();
}

void PanelTestGameServices::SignOut() {
    GameServices::SignOut();
}

void PanelTestGameServices::ShowAchievementsUI() {
    GameServices::ShowAchievementsUI();
}

void PanelTestGameServices::ShowLeaderboardUI() {
    GameServices::ShowLeaderboardUI(leaderboardID);
}

void PanelTestGameServices::GoToAdsScene() {
    Engine::SceneManager::LoadScene(Ads::PanelTestAds::SceneName);
}

}  // namespace Ostrel::ThirdParties::GameServices
