#include "app/Session.h"

#include "content/ContentRegistry.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/Input.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/Game.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/TweenManager.h"
#include "thirdparties/Ads/Ads.h"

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

Session::Session(Setup s) : setup(std::move(s)) {}

Session::~Session() { Close(); }

void Session::Close() {
    backend.reset();
    events.reset();
    world.reset();
}

void Session::Launch() {
    Close();
    // A fresh process: tweens and sound sources of the old world must not reach into the new one,
    // the pointer starts released, and time (autosave timing among it) starts from zero.
    Ostrel::Tweening::TweenManager::ResetForTests();
    Ostrel::Audio::AudioManager::ResetForTests();
    Engine::Input::Reset();
    Engine::Time::Reset();
    Engine::Application::ClearQuitRequest();
    // The ad facade keeps its provider (and, in it, the game's callback object) for the life of a process.
    Ostrel::ThirdParties::Ads::Ads::ResetForTests();

    world = std::make_unique<Engine::World>();
    events = std::make_unique<Engine::PointerEventSystem>(*world);
    backend = std::make_unique<Engine::HeadlessBackend>(*world);
    if (setup.registerScenes) setup.registerScenes();
    Engine::SceneManager::LoadScene(setup.firstScene);
}

bool Session::GameReady() const { return world && setup.gameReady && setup.gameReady(); }

bool Session::RunUntilReady(int maxFrames) {
    if (!world) return false;
    for (int i = 0; i < maxFrames && !GameReady(); ++i) backend->Frame();
    return GameReady();
}

}  // namespace App
