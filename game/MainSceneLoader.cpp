/*
 * Loads the main scene beside the loading scene, waits for it frame by frame, makes it active,
 * then fades the loading canvas out.
 */
#include "game/MainSceneLoader.h"

#include "engine/Core/SceneManager.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

void MainSceneLoader::Start() {
    StartRoutine(Load());
}

Engine::Routine MainSceneLoader::Load() {
    auto operation = Engine::SceneManager::LoadSceneAsync(MainScene, Engine::LoadSceneMode::Additive);
    if (!operation) co_return;
    while (!operation->IsDone()) co_await Engine::NextFrame{};
    Engine::SceneManager::SetActiveScene(MainScene);
    // The loading scene holds this canvas, so it is unloaded only after the fade ends.
    Ostrel::Tweening::OstrelTween::TweenAlpha(loadingCanvasGroup, 0.0f, 0.5f)
        ->SetEasing(Ostrel::Tweening::EasingType::OutQuad)
        ->OnComplete([] { Engine::SceneManager::UnloadSceneAsync(LoadingScene); });
}

}  // namespace Ostrel::Games::Merge
