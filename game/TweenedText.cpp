/*
 * Animates a short-lived label with three tweens started together: scale, height and alpha.
 */
#include "game/TweenedText.h"

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

// The caller must place the label first, as the rise is measured from its current height.
void TweenedText::Init(const std::string& text, Engine::Color color, std::function<void()> onTweenComplete) {
    textMesh->SetText(text);
    textMesh->SetAlpha(1.0f);
    Engine::GameObject* go = GetGameObject();
    // With calm motion the text neither grows nor rises: it fades where it is.
    const float from = Game::Moving(0.0f, 1.0f);
    GetTransform()->SetLocalScale({from, from, from});
    OstrelTween::TweenScale(go, Engine::Vector3{1.0f, 1.0f, 1.0f}, 0.1f)->SetEasing(EasingType::OutCubic);
    OstrelTween::TweenLocalPosY(go, GetTransform()->LocalPosition().y + Game::Moving(0.5f, 0.0f), 1.1f)
        ->SetEasing(EasingType::OutCubic);
    // Delay 0.1 plus duration 1.0 ends the fade at 1.1 seconds, together with the rise, so the
    // completion action can be tied to the fade alone.
    auto fade = OstrelTween::TweenAlpha(textMesh, 0.0f, tweenDuration)->SetDelay(0.1f)->SetEasing(EasingType::InCubic);
    if (onTweenComplete) fade->OnComplete(std::move(onTweenComplete));
    textMesh->SetColor(color);
}

}  // namespace Ostrel::Games::Merge
