#include "content/ContentRegistry.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/SceneManager.h"

namespace Content {

void RegisterScenes() {
    // The main scene holds only its root until the game's objects arrive.
    Engine::SceneManager::RegisterScene("MainScene", [] { Engine::GameObject::Create("Main"); });
}

const char* FirstScene() { return "MainScene"; }

}  // namespace Content
