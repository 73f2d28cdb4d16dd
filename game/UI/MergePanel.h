#pragma once

#include "engine/Core/Component.h"
#include "engine/Core/RectTransform.h"
#include "engine/UI/CanvasGroup.h"

namespace Ostrel::Games::Merge {

// A popup panel: fades and scales in and out with the popup sounds (fades only with calm motion), and keeps its
// buttons non-interactable while it animates.
class MergePanel : public Engine::Component {
public:
    Engine::CanvasGroup* canvasGroup = nullptr;
    Engine::RectTransform* panelTransform = nullptr;

    virtual void Show();
    virtual void Hide();

    bool IsOpen() const;

protected:
    virtual void OnShowSequenceComplete();
    virtual void OnHideSequenceComplete();
};

}  // namespace Ostrel::Games::Merge
