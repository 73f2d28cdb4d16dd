#include "app/Session.h"

#include "content/ContentRegistry.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/Game.h"

namespace App {

Session::Setup Session::GameSetup() {
    return Setup{
        [] { Content::RegisterScenes(); },
        Content::FirstScene(),
        // The loading screen takes every touch until it has faded and its scene is gone.
        [] {
            const auto* game = Ostrel::Games::Merge::Game::Instance();
            return game && game->Started() && !Engine::SceneManager::GetSceneByName(Content::FirstScene());
        },
    };
}

Session::Setup Session::SceneSetup(const std::string& scene) {
    if (scene.empty()) return GameSetup();
    return Setup{
        [] { Content::RegisterScenes(); },
        scene,
        // Its panel meets its facade on the scene's first frame.
        [scene] {
            const Engine::Scene* active = Engine::SceneManager::GetActiveScene();
            return active && active->Name() == scene && Engine::Time::FrameCount() > 0;
        },
    };
}

Session::Session(Setup s) : setup(std::move(s)) {}

Session::~Session() {
    Close();
}

void Session::Close() {
    backend.reset();
    events.reset();
    world.reset();
}

void Session::Launch() {
    Close();
    // A fresh process: nothing of the old world may reach into the new one (tweens, sound sources, the ad
    // facade's callback object), the pointer starts released, and time (autosave timing among it) from zero.
    Engine::ProcessState::NewSession();

    world = std::make_unique<Engine::World>();
    events = std::make_unique<Engine::PointerEventSystem>(*world);
    backend = std::make_unique<Engine::HeadlessBackend>(*world);
    if (setup.registerScenes) setup.registerScenes();
    Engine::SceneManager::LoadScene(setup.firstScene);
}

bool Session::GameReady() const {
    return world && setup.gameReady && setup.gameReady();
}

bool Session::RunUntilReady(int maxFrames) {
    if (!world) return false;
    for (int i = 0; i < maxFrames && !GameReady(); ++i) backend->Frame();
    return GameReady();
}

}  // namespace App
