#pragma once

#include "engine/Math/Color.h"
#include "ostrel/UI/OstrelButton.h"

namespace Ostrel::Games::Merge {

// The button every screen uses: an OstrelButton that also plays the click sound, interactable or not.
class MergeButton : public Ostrel::UI::OstrelButton {
public:
    bool playOnPointerClickSound = true;

    void OnPointerClick(const Engine::PointerEventData& eventData) override;

    // The colour of a caption on a button of this tint: white on a dark one, dark ink on a light one (an orange,
    // a green), so that it stands out at 4.5:1 or more.
    static Engine::Color CaptionInkOn(Engine::Color tint);
};

}  // namespace Ostrel::Games::Merge
