#include "game/UI/UITextBanner.h"

#include "engine/Core/GameObject.h"
#include "ostrel/Tweening/OstrelTween.h"
#include "ostrel/Tweening/Sequence.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

void UITextBanner::Awake() { GetGameObject()->SetActive(false); }

void UITextBanner::Show(const std::string& text) {
    if (!GetGameObject()->ActiveSelf()) {
        GetGameObject()->SetActive(true);
        canvasGroup->SetAlpha(0.0f);
        Ostrel::Tweening::Sequence sequence;
        sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 1.0f, 0.2f)->SetEasing(EasingType::OutQuad));
    }
    if (textMesh) textMesh->SetText(text);
}

void UITextBanner::Hide() {
    if (!GetGameObject()->ActiveSelf()) return;
    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 0.0f, 0.2f)->SetEasing(EasingType::OutQuad));
    Engine::GameObject* go = GetGameObject();
    sequence.OnComplete([go] { go->SetActive(false); });
}

}  // namespace Ostrel::Games::Merge
