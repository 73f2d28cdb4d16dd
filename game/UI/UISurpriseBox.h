#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// The roulette of a tapped surprise box: a short spin that ends on the piece inside, then an offer to
// upgrade it one level per rewarded ad up to the ceiling. Closing opens the box into the level shown.
// The spin is only a show: the level is fixed before it starts and only the ads change it.
class UISurpriseBox : public Engine::Component {
public:
    Engine::CanvasGroup* canvasGroup = nullptr;
    Engine::RectTransform* panelTransform = nullptr;
    MergeButton* closeButton = nullptr;
    Engine::RectTransform* rotatingRoulette = nullptr;
    Engine::RectTransform* lightsTransform = nullptr;
    Engine::RectTransform* pieceTransform = nullptr;
    Engine::Image* pieceImage = nullptr;
    Engine::CanvasGroup* postRouletteCanvasGroup = nullptr;
    Engine::Text* pieceNameText = nullptr;
    Engine::GameObject* MaxedPieceObjects = nullptr;
    Engine::GameObject* CanUpgradePieceObjects = nullptr;
    MergeButton* adButton = nullptr;

    // Opens the popup on a box holding newPiece; onClose gets the final level when the player closes it.
    void Show(int16_t newPiece, std::function<void(int16_t)> onClose);
    void Hide();
    void CheckCanUpgrade();
    void OnCloseButtonClick();
    void OnAdButtonClick();
    // Runs once the player has earned the reward of the upgrade's ad.
    void OnRewardAction();

    int16_t PieceLevel() const { return pieceLevel; }

    void Awake() override;

private:
    Engine::Routine Roulette();
    void StartRoulette();
    void OnHideSequenceComplete();

    std::function<void(int16_t)> onCloseAction;
    int16_t pieceLevel = 0;
    std::shared_ptr<Ostrel::Tweening::Tween> lightsTween;
    std::shared_ptr<Ostrel::Tweening::Tween> spinTween;
    std::shared_ptr<Ostrel::Tweening::Tween> adButtonTween;
    Engine::RoutineId roulette;
};

}  // namespace Ostrel::Games::Merge
