#include "game/UI/UILoadingAd.h"

#include "engine/Core/GameObject.h"
#include "game/UI/GroupFade.h"

namespace Ostrel::Games::Merge {

void UILoadingAd::Awake() {
    GetGameObject()->SetActive(false);
}

void UILoadingAd::Show(std::function<void()> onShowCompleted) {
    if (GetGameObject()->ActiveSelf()) return;
    GetGameObject()->SetActive(true);
    canvasGroup->SetAlpha(0.0f);
    Ostrel::Tweening::Sequence sequence = FadeGroupIn(canvasGroup);
    if (onShowCompleted) sequence.OnComplete(std::move(onShowCompleted));
    // The wait belongs to this object: deactivating it at the end of a hide cancels the wait.
    StartRoutine(DelayedHide());
}

Engine::Routine UILoadingAd::DelayedHide() {
    co_await Engine::WaitForSeconds{autoHideSeconds};
    Hide();
}

void UILoadingAd::Hide() {
    if (!GetGameObject()->ActiveSelf()) return;
    FadeGroupOutAndHide(canvasGroup, GetGameObject());
}

}  // namespace Ostrel::Games::Merge
