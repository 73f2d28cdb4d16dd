#pragma once

#include <functional>

#include "engine/Core/Component.h"
#include "engine/UI/PointerEvents.h"

namespace Ostrel::Games::Merge {

// Forwards a widget's pointer enter, exit and press to actions set by the scene (the remove button's hover,
// and its tap while a piece is selected).
class PointerEventTrigger : public Engine::Component,
                            public Engine::IPointerEnterHandler,
                            public Engine::IPointerExitHandler,
                            public Engine::IPointerDownHandler {
public:
    std::function<void()> onPointerEnter;
    std::function<void()> onPointerExit;
    std::function<void()> onPointerDown;

    void OnPointerEnter(const Engine::PointerEventData&) override {
        if (onPointerEnter) onPointerEnter();
    }
    void OnPointerExit(const Engine::PointerEventData&) override {
        if (onPointerExit) onPointerExit();
    }
    void OnPointerDown(const Engine::PointerEventData&) override {
        if (onPointerDown) onPointerDown();
    }
};

}  // namespace Ostrel::Games::Merge
