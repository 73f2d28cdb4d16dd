/*
 * Pairs each scene's name with the function that builds it, and keeps two start settings: which
 * scenes a run may begin in, and whether the debug log shows. The test-scene table feeds both
 * registration and the start-scene check, so a name that IsTestScene accepts is one that
 * RegisterScenes has registered.
 */
#include "content/ContentRegistry.h"

#include <algorithm>

#include "content/Scenes/LoadingScene.h"
#include "content/Scenes/MainScene.h"
#include "content/Scenes/TestAdsScene.h"
#include "content/Scenes/TestGameServicesScene.h"
#include "content/Scenes/TestInAppsScene.h"
#include "engine/Core/SceneManager.h"
#include "game/MainSceneLoader.h"
#include "thirdparties/Ads/Test/PanelTestAds.h"
#include "thirdparties/GameServices/Test/PanelTestGameServices.h"
#include "thirdparties/InApps/Test/PanelTestInApps.h"

namespace Content {

namespace {
// The order is fixed by RegisterScenes, which pairs entries 0, 1 and 2 with the ads, game services
// and in-apps builders. Swapping two entries would open the wrong scene under a name, and a new
// entry needs its own registration there.
constexpr const char* testScenes[] = {Ostrel::ThirdParties::Ads::PanelTestAds::SceneName,
                                      Ostrel::ThirdParties::GameServices::PanelTestGameServices::SceneName,
                                      Ostrel::ThirdParties::InApps::PanelTestInApps::SceneName};
bool debugLogShown = false;
}  // namespace

void RegisterScenes() {
    Engine::SceneManager::RegisterScene(Ostrel::Games::Merge::MainSceneLoader::LoadingScene, BuildLoadingScene);
    Engine::SceneManager::RegisterScene(Ostrel::Games::Merge::MainSceneLoader::MainScene, BuildMainScene);
    Engine::SceneManager::RegisterScene(testScenes[0], BuildTestAdsScene);
    Engine::SceneManager::RegisterScene(testScenes[1], BuildTestGameServicesScene);
    Engine::SceneManager::RegisterScene(testScenes[2], BuildTestInAppsScene);
}

const char* FirstScene() {
    return Ostrel::Games::Merge::MainSceneLoader::LoadingScene;
}

std::span<const char* const> TestScenes() {
    return testScenes;
}

// Compares the characters, not the pointers, so the case must match. The loading and main scenes
// are not in the table.
bool IsTestScene(std::string_view name) {
    return std::any_of(std::begin(testScenes), std::end(testScenes), [&](const char* s) { return name == s; });
}

void SetDebugLogShown(bool shown) {
    debugLogShown = shown;
}
bool DebugLogShown() {
    return debugLogShown;
}

}  // namespace Content
