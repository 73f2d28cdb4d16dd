/*
 * Runs the surprise box popup from opening to closing. Show stores the level and the close
 * callback and starts the Roulette coroutine, which hides the result, spins the wheel in two timed
 * phases and then reveals the piece. A rewarded ad comes back through OnRewardAction, which raises
 * pieceLevel and spins again if the popup is still active. Hide hands the final level to the
 * callback at once, while the object itself is switched off only when the closing animation ends.
 */
#include "game/UI/UISurpriseBox.h"

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "game/Progress.h"
#include "game/ThirdParties/AdsController.h"
#include "game/UI/MergeButton.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/OstrelTween.h"
#include "ostrel/Tweening/Sequence.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;
using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

namespace {
void SetShown(Engine::GameObject* element, bool shown) {
    if (element) element->SetActive(shown);
}
// The whole GameObject is switched, not just the transform; a null element is skipped, as in the
// overload above.
void SetShown(Engine::Transform* element, bool shown) {
    if (element) element->GetGameObject()->SetActive(shown);
}
// Kills a running tween (with completion) and forgets it; a completion may clear the handle itself.
void KillAndClear(std::shared_ptr<Ostrel::Tweening::Tween>& tween) {
    // The local shared_ptr keeps the tween alive through Kill, even when its completion resets the
    // caller's handle.
    if (auto running = tween) running->Kill(true);
    tween = nullptr;
}
}  // namespace

void UISurpriseBox::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    if (adButton) adButton->OnClick.Subscribe([this] { OnAdButtonClick(); });
    GetGameObject()->SetActive(false);
}

void UISurpriseBox::Show(int16_t newPiece, std::function<void(int16_t)> onClose) {
    // Both are set before the spin starts, because Roulette reads pieceLevel only after its waits.
    // A box opened with 5 and upgraded once by an ad gives onClose 6.
    pieceLevel = newPiece;
    onCloseAction = std::move(onClose);
    GetGameObject()->SetActive(true);
    canvasGroup->SetAlpha(0.0f);
    // Game::Moving's second value is the tween's own end scale, so starting from it leaves the
    // panel still and only the fade is seen.
    const float from = Game::Moving(0.8f, 1.0f);
    panelTransform->SetLocalScale({from, from, from});
    OstrelTween::TweenAlpha(canvasGroup, 1.0f, 0.2f)->SetEasing(EasingType::OutQuad);
    OstrelTween::TweenScale(panelTransform->GetGameObject(), 1.0f, 0.2f)->SetEasing(EasingType::OutQuad);
    AudioManager::PlaySFX(Game::Sounds().OpenPopup());
    StartRoulette();
}

void UISurpriseBox::StartRoulette() {
    // A new spin replaces one still running, so two never fight over the same elements.
    StopRoutine(roulette);
    roulette = StartRoutine(Roulette());
}

Engine::Routine UISurpriseBox::Roulette() {
    Engine::GameObject* wheel = rotatingRoulette->GetGameObject();

    // Interaction stays off through both waits, about 1.18 seconds, and comes back with the
    // reveal.
    canvasGroup->SetInteractable(false);
    postRouletteCanvasGroup->SetAlpha(0.0f);
    SetShown(lightsTransform, false);
    SetShown(pieceTransform, false);
    SetShown(rotatingRoulette, true);
    // Each phase starts from 90 degrees. The half turn to -90 takes 0.2 seconds, so it loops about
    // three times in the 0.59 second wait; at 0.4 seconds it loops about one and a half times.
    rotatingRoulette->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    KillAndClear(spinTween);
    spinTween = OstrelTween::TweenLocalRotX(wheel, Game::Moving(-90.0f, 90.0f), 0.2f)->SetLoop();
    AudioManager::PlaySFX(Game::Sounds().Roulette());
    co_await Engine::WaitForSeconds{0.59f};

    // The spin slows down.
    KillAndClear(spinTween);
    rotatingRoulette->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    spinTween = OstrelTween::TweenLocalRotX(wheel, Game::Moving(-90.0f, 90.0f), 0.4f)->SetLoop();
    co_await Engine::WaitForSeconds{0.59f};

    // The spin loops without end, so it has to be killed before the wheel is hidden.
    KillAndClear(spinTween);
    SetShown(lightsTransform, true);
    SetShown(pieceTransform, true);
    if (Game::ReducedMotion()) pieceTransform->SetLocalScale({4.8f, 4.8f, 4.8f});
    OstrelTween::TweenScale(pieceTransform->GetGameObject(), 4.8f, 0.2f)
        ->SetEasing(Game::AnimationCurves().ButtonClicked());
    SetShown(rotatingRoulette, false);
    canvasGroup->SetInteractable(true);
    const float raysFrom = Game::Moving(0.1f, 0.3f);
    lightsTransform->SetLocalScale({raysFrom, raysFrom, raysFrom});
    OstrelTween::TweenScale(lightsTransform->GetGameObject(), 0.3f, 0.1f)->SetEasing(EasingType::OutQuad);
    // After an upgrade the rays of the previous spin are still looping. The angle is reset after
    // the kill, since completing the old tween may move it.
    KillAndClear(lightsTween);
    lightsTransform->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    lightsTween =
        OstrelTween::TweenLocalRotZ(lightsTransform->GetGameObject(), Game::Moving(360.0f, 0.0f), 5.0f)->SetLoop();
    const auto& pieces = Game::Sprites().Pieces();
    // pieceLevel indexes the piece table directly; a level outside it leaves the picture and name
    // as they were.
    if (pieceLevel >= 0 && static_cast<size_t>(pieceLevel) < pieces.size()) {
        const SpriteRefs::Piece& record = pieces[static_cast<size_t>(pieceLevel)];
        if (pieceImage) {
            pieceImage->SetSprite(record.Sprite);
            // The picture at its own pixel size.
            if (record.Sprite) pieceTransform->SetSizeDelta(record.Sprite->Size);
        }
        if (pieceNameText) pieceNameText->SetText(record.Name);
    }
    CheckCanUpgrade();
    OstrelTween::TweenAlpha(postRouletteCanvasGroup, 1.0f, 0.2f)->SetEasing(EasingType::OutQuad);
    AudioManager::PlaySFX(Game::Sounds().RouletteEnd());
    // The routine is ending, so its id is forgotten and the next StartRoulette has no finished
    // routine to stop.
    roulette = {};
}

// The comparison is strict: with a ceiling of 10, level 9 still offers the upgrade and level 10
// shows the maxed objects.
void UISurpriseBox::CheckCanUpgrade() {
    const bool canUpgrade = pieceLevel < Game::HighestPieceInSurpriseBox();
    SetShown(CanUpgradePieceObjects, canUpgrade);
    SetShown(MaxedPieceObjects, !canUpgrade);
}

void UISurpriseBox::OnAdButtonClick() {
    KillAndClear(adButtonTween);
    if (adButton) {
        adButtonTween = OstrelTween::TweenScale(adButton->GetGameObject(), 0.9f, 0.15f)
                            ->SetEasing(Game::AnimationCurves().ButtonClicked())
                            ->OnComplete([this] { adButtonTween = nullptr; });
    }
    Game::Ads().ShowRewarded(Game::ThirdpartiesConfig().Ads().Rewarded(RewardedZone::Roulette),
                             [this] { OnRewardAction(); });
}

void UISurpriseBox::OnRewardAction() {
    Game::Progress().OnUpgradePiece();
    // The ceiling is tested again here, so a reward never lifts the level above it.
    if (pieceLevel < Game::HighestPieceInSurpriseBox()) {
        ++pieceLevel;
        // A reward that comes after the popup was closed finds its box already opened: nothing left to spin.
        if (GetGameObject()->ActiveInHierarchy()) StartRoulette();
    }
    CheckCanUpgrade();
}

void UISurpriseBox::OnCloseButtonClick() {
    Hide();
}

void UISurpriseBox::Hide() {
    // Blocks further presses during the fade: onCloseAction is not cleared, so every call of Hide
    // runs it.
    canvasGroup->SetInteractable(false);
    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 0.0f, 0.2f)->SetEasing(EasingType::InQuad));
    sequence.Add(OstrelTween::TweenScale(panelTransform->GetGameObject(), Game::Moving(0.8f, 1.0f), 0.2f)
                     ->SetEasing(EasingType::InQuad));
    sequence.OnComplete([this] { OnHideSequenceComplete(); });
    AudioManager::PlaySFX(Game::Sounds().ClosePopup());
    // An upgrade ad still loading would come too late for this box, which opens now: take the request back.
    Game::Ads().WithdrawRewarded(Game::ThirdpartiesConfig().Ads().Rewarded(RewardedZone::Roulette));
    // The box opens now, without waiting for the animation.
    if (onCloseAction) onCloseAction(pieceLevel);
}

void UISurpriseBox::OnHideSequenceComplete() {
    // Runs after the closing tweens, so the popup stays visible while it fades. The rays loop
    // without end and would go on turning behind a closed popup if not killed here.
    GetGameObject()->SetActive(false);
    KillAndClear(lightsTween);
    KillAndClear(spinTween);
}

}  // namespace Ostrel::Games::Merge
