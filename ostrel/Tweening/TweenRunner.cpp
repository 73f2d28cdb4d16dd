/*
 * Ties the tween pass to the engine's frame loop, handing the frame's delta time to
 * TweenManager::Tick.
 */
#include "ostrel/Tweening/TweenRunner.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "ostrel/Tweening/TweenManager.h"

namespace Ostrel::Tweening {

TweenRunner* TweenRunner::Create() {
    Engine::GameObject* host = Engine::GameObject::Create("[OstrelTweening]");
    if (!host) return nullptr;
    // Without this the host would go with its scene, and nothing would drive the tweens
    // afterwards.
    Engine::GameObject::DontDestroyOnLoad(host);
    return host->AddComponent<TweenRunner>();
}

void TweenRunner::LateUpdate() {
    TweenManager::Tick(Engine::Time::DeltaTime());
}

}  // namespace Ostrel::Tweening
