/*
 * Opens and closes a popup with a fade and a change of scale. Show activates the object before its
 * tweens start, and Hide deactivates it only when its sequence completes, so IsOpen stays true
 * while the panel fades out.
 */
#include "game/UI/MergePanel.h"

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/OstrelTween.h"
#include "ostrel/Tweening/Sequence.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;
using Ostrel::Tweening::Sequence;

bool MergePanel::IsOpen() const {
    return GetGameObject()->ActiveSelf();
}

void MergePanel::Show() {
    GetGameObject()->SetActive(true);
    // Clicks are held off until the sequence completes, so a half-shown panel cannot be used.
    canvasGroup->SetInteractable(false);
    canvasGroup->SetAlpha(0.0f);
    // From 0.8 the panel grows to full size; from 1 the scale tween changes nothing and only the
    // fade is seen.
    const float from = Game::Moving(0.8f, 1.0f);
    panelTransform->SetLocalScale({from, from, from});
    Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 1.0f, 0.2f)->SetEasing(EasingType::InOutQuad));
    sequence.Add(OstrelTween::TweenScale(panelTransform->GetGameObject(), 1.0f, 0.2f)->SetEasing(EasingType::OutQuad));
    sequence.OnComplete([this] { OnShowSequenceComplete(); });
    Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().OpenPopup());
}

void MergePanel::OnShowSequenceComplete() {
    canvasGroup->SetInteractable(true);
}

void MergePanel::Hide() {
    // Shut off at once, so that no second click lands during the fade.
    canvasGroup->SetInteractable(false);
    Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 0.0f, 0.2f)->SetEasing(EasingType::InQuad));
    sequence.Add(OstrelTween::TweenScale(panelTransform->GetGameObject(), Game::Moving(0.9f, 1.0f), 0.2f)
                     ->SetEasing(EasingType::InQuad));
    sequence.OnComplete([this] { OnHideSequenceComplete(); });
    Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().ClosePopup());
}

void MergePanel::OnHideSequenceComplete() {
    GetGameObject()->SetActive(false);
}

}  // namespace Ostrel::Games::Merge
