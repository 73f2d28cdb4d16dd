#pragma once

#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/PointerEvents.h"

namespace Ostrel::UI {

// A bare button on the canvas: turns the event system's press, release and click into OnDown, OnUp and
// OnClick, and ignores them while the canvas groups above it make it non-interactable.
class OstrelButton : public Engine::Component,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler,
                     public Engine::IPointerClickHandler {
public:
    Engine::Event<> OnClick;
    Engine::Event<> OnDown;
    Engine::Event<> OnUp;

    bool Interactable() const { return interactable; }

    void OnCanvasGroupChanged() override;
    void OnPointerDown(const Engine::PointerEventData& eventData) final;
    void OnPointerUp(const Engine::PointerEventData& eventData) final;
    void OnPointerClick(const Engine::PointerEventData& eventData) override;

    // Groups may have changed while the button was inactive and deaf to their notices.
    void OnEnable() override { OnCanvasGroupChanged(); }

protected:
    bool interactable = true;

private:
    std::vector<Engine::CanvasGroup*> canvasGroupCache;
};

}  // namespace Ostrel::UI
