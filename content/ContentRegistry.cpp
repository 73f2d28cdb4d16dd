#include "content/ContentRegistry.h"

#include "content/Scenes/LoadingScene.h"
#include "content/Scenes/MainScene.h"
#include "engine/Core/SceneManager.h"
#include "game/MainSceneLoader.h"

namespace Content {

void RegisterScenes() {
    Engine::SceneManager::RegisterScene(Ostrel::Games::Merge::MainSceneLoader::LoadingScene, BuildLoadingScene);
    Engine::SceneManager::RegisterScene(Ostrel::Games::Merge::MainSceneLoader::MainScene, BuildMainScene);
}

const char* FirstScene() { return Ostrel::Games::Merge::MainSceneLoader::LoadingScene; }

}  // namespace Content
