#include "game/UI/UILoadingAd.h"

#include "engine/Core/GameObject.h"
#include "ostrel/Tweening/OstrelTween.h"
#include "ostrel/Tweening/Sequence.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

void UILoadingAd::Awake() { GetGameObject()->SetActive(false); }

void UILoadingAd::Show(std::function<void()> onShowCompleted) {
    if (GetGameObject()->ActiveSelf()) return;
    GetGameObject()->SetActive(true);
    canvasGroup->SetAlpha(0.0f);
    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 1.0f, 0.2f)->SetEasing(EasingType::OutQuad));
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
    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 0.0f, 0.2f)->SetEasing(EasingType::OutQuad));
    Engine::GameObject* go = GetGameObject();
    sequence.OnComplete([go] { go->SetActive(false); });
}

}  // namespace Ostrel::Games::Merge
