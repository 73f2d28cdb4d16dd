#pragma once

#include "ostrel/UI/OstrelButton.h"

namespace Ostrel::Games::Merge {

// The button every screen uses: an OstrelButton that also plays the click sound, interactable or not.
class MergeButton : public Ostrel::UI::OstrelButton {
public:
    bool playOnPointerClickSound = true;

    void OnPointerClick(const Engine::PointerEventData& eventData) override;
};

}  // namespace Ostrel::Games::Merge
