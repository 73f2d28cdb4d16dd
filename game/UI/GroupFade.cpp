/*
 * Builds the fades of a canvas group as sequences holding one alpha tween each.
 */
#include "game/UI/GroupFade.h"

#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

Ostrel::Tweening::Sequence FadeGroupIn(Engine::CanvasGroup* group) {
    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(group, 1.0f, 0.2f)->SetEasing(EasingType::OutQuad));
    return sequence;
}

void FadeGroupOutAndHide(Engine::CanvasGroup* group, Engine::GameObject* go) {
    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(group, 0.0f, 0.2f)->SetEasing(EasingType::OutQuad));
    // The object is switched off only once the fade has ended; the raw pointer must stay valid
    // until then.
    sequence.OnComplete([go] { go->SetActive(false); });
}

}  // namespace Ostrel::Games::Merge
