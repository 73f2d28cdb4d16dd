#pragma once

#include <functional>

#include "engine/Core/Component.h"
#include "engine/UI/PointerEvents.h"

namespace Ostrel::Games::Merge {

// Forwards a widget's pointer enter and exit to actions set by the scene (the remove button's hover).
class PointerEventTrigger : public Engine::Component,
                            public Engine::IPointerEnterHandler,
                            public Engine::IPointerExitHandler {
public:
    std::function<void()> onPointerEnter;
    std::function<void()> onPointerExit;

    void OnPointerEnter(const Engine::PointerEventData&) override {
        if (onPointerEnter) onPointerEnter();
    }
    void OnPointerExit(const Engine::PointerEventData&) override {
        if (onPointerExit) onPointerExit();
    }
};

}  // namespace Ostrel::Games::Merge
