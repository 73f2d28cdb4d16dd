/*
 * Plays the popup in and out with tweens and keeps the light rays turning in between. Show fills
 * in the piece, sets the starting alpha and scales, and accepts input only when its sequence ends.
 * Hide takes input away first and deactivates the object when its own sequence ends. The OK button
 * informs the tutorial, starts the hide and after some levels brings up the rating popup.
 */
#include "game/UI/UINewPiece.h"

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "game/TutorialController.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIRateUsPopup.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/OstrelTween.h"
#include "ostrel/Tweening/Sequence.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;
using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

void UINewPiece::Awake() {
    if (okButton) okButton->OnClick.Subscribe([this] { OnOkButtonClick(); });
    GetGameObject()->SetActive(false);
}

void UINewPiece::Show(int newPiece) {
    currentPiece = newPiece;
    GetGameObject()->SetActive(true);
    if (headerText) headerText->SetText(Game::Strings().NewPieceHeader);
    const auto& pieces = Game::Sprites().Pieces();
    // The sign is tested before the cast, as a negative int would turn into a huge size_t. An
    // index outside the list leaves the earlier picture and name in place, and the popup still
    // opens.
    if (newPiece >= 0 && static_cast<size_t>(newPiece) < pieces.size()) {
        const SpriteRefs::Piece& record = pieces[static_cast<size_t>(newPiece)];
        if (pieceImage) {
            pieceImage->SetSprite(record.Sprite);
            // The picture at its own pixel size.
            if (record.Sprite) pieceTransform->SetSizeDelta(record.Sprite->Size);
        }
        if (pieceText) pieceText->SetText(record.Name);
    }
    canvasGroup->SetInteractable(false);
    canvasGroup->SetAlpha(0.0f);
    // The second value of each pair is the scale its tween ends at, so when Moving returns it
    // nothing grows and only the fade is seen. The piece rests at scale 4, and 3.2 is 0.8 of that.
    const float grown = Game::Moving(0.8f, 1.0f);
    const float pieceFrom = Game::Moving(3.2f, 4.0f);
    bannerTransform->SetLocalScale({grown, grown, grown});
    pieceTransform->SetLocalScale({pieceFrom, pieceFrom, pieceFrom});
    panelTransform->SetLocalScale({grown, grown, grown});

    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 1.0f, 0.2f)->SetEasing(EasingType::OutQuad));
    sequence.Add(OstrelTween::TweenScale(bannerTransform->GetGameObject(), 1.0f, 0.3f)->SetEasing(EasingType::OutQuad));
    sequence.Add(OstrelTween::TweenScale(pieceTransform->GetGameObject(), 4.0f, 0.3f)->SetEasing(EasingType::OutQuad));
    sequence.Add(OstrelTween::TweenScale(panelTransform->GetGameObject(), 1.0f, 0.3f)->SetEasing(EasingType::OutQuad));
    sequence.OnComplete([this] { OnShowSequenceComplete(); });

    // A second Show can find the rays still turning; without the Kill two tweens would rotate the
    // same transform.
    if (auto running = lightsTween) running->Kill(false);
    lightsTransform->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // A full turn ends at the angle it began with, so the loop has no visible jump: 360 degrees in
    // 5 seconds is 72 a second.
    lightsTween =
        OstrelTween::TweenLocalRotZ(lightsTransform->GetGameObject(), Game::Moving(360.0f, 0.0f), 5.0f)->SetLoop();
    AudioManager::PlaySFX(Game::Sounds().OpenPopup());
    AudioManager::PlaySFX(Game::Sounds().NewPiece());
}

void UINewPiece::OnShowSequenceComplete() {
    canvasGroup->SetInteractable(true);
}

// Input goes off before the fade starts, so OK cannot be clicked again on the way out. The scales
// shrink to the values Show starts from.
void UINewPiece::Hide() {
    canvasGroup->SetInteractable(false);
    Ostrel::Tweening::Sequence sequence;
    sequence.Add(OstrelTween::TweenAlpha(canvasGroup, 0.0f, 0.2f)->SetEasing(EasingType::InQuad));
    const float shrunk = Game::Moving(0.8f, 1.0f);
    sequence.Add(
        OstrelTween::TweenScale(bannerTransform->GetGameObject(), shrunk, 0.2f)->SetEasing(EasingType::InQuad));
    sequence.Add(OstrelTween::TweenScale(pieceTransform->GetGameObject(), Game::Moving(3.2f, 4.0f), 0.2f)
                     ->SetEasing(EasingType::InQuad));
    sequence.Add(OstrelTween::TweenScale(panelTransform->GetGameObject(), shrunk, 0.2f)->SetEasing(EasingType::InQuad));
    sequence.OnComplete([this] { OnHideSequenceComplete(); });
    AudioManager::PlaySFX(Game::Sounds().ClosePopup());
}

void UINewPiece::OnHideSequenceComplete() {
    GetGameObject()->SetActive(false);
    if (auto running = lightsTween) running->Kill(true);
    lightsTween = nullptr;
}

// Hide only starts the fade, so the rating popup can open while this one is still leaving. Level
// 12 gives remainder 0 and does not ask, 13 gives 1 and does.
void UINewPiece::OnOkButtonClick() {
    Game::Tutorial().OnNewPiecePopupOkButtonClick();
    Hide();
    // After levels 10, 13, 16, ...: often enough to catch a happy player, rarely enough not to nag.
    if (currentPiece >= 10 && currentPiece % 3 == 1) {
        if (Merge::UIRateUsPopup* rateUs = Game::UIRateUsPopup()) rateUs->Show();
    }
}

}  // namespace Ostrel::Games::Merge
