#pragma once

#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/RectTransform.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// Announces each newly discovered piece level: header banner, the piece before turning light rays,
// its name and an OK button. It animates banner, panel and piece separately.
class UINewPiece : public Engine::Component {
public:
    Engine::CanvasGroup* canvasGroup = nullptr;
    Engine::RectTransform* bannerTransform = nullptr;
    Engine::RectTransform* panelTransform = nullptr;
    Engine::RectTransform* lightsTransform = nullptr;
    Engine::RectTransform* pieceTransform = nullptr;
    Engine::Image* pieceImage = nullptr;
    Engine::Text* headerText = nullptr;
    Engine::Text* pieceText = nullptr;
    MergeButton* okButton = nullptr;

    void Show(int newPiece);
    void Hide();
    void OnOkButtonClick();
    int CurrentPiece() const { return currentPiece; }

    void Awake() override;

private:
    void OnShowSequenceComplete();
    void OnHideSequenceComplete();

    std::shared_ptr<Ostrel::Tweening::Tween> lightsTween;
    int currentPiece = 0;
};

}  // namespace Ostrel::Games::Merge
