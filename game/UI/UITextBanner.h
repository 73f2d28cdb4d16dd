#pragma once

#include <string>

#include "engine/Core/Component.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Text.h"

namespace Ostrel::Games::Merge {

// A text banner on the canvas that fades in and out; the tutorial writes its instructions there.
class UITextBanner : public Engine::Component {
public:
    Engine::CanvasGroup* canvasGroup = nullptr;
    Engine::Text* textMesh = nullptr;

    void Show(const std::string& text);
    void Hide();

    void Awake() override;
};

}  // namespace Ostrel::Games::Merge
