#pragma once

#include <functional>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Math/Color.h"
#include "engine/Render/TextLabel.h"

namespace Ostrel::Games::Merge {

// A world label that pops in, rises and fades out, then hands itself back through its completion action.
class TweenedText : public Engine::Component {
public:
    static constexpr const char* ClassName = "TweenedText";
    static constexpr float tweenDuration = 1.0f;

    Engine::TextLabel* textMesh = nullptr;

    // Starts the float-up of a label that the caller has already placed.
    void Init(const std::string& text, Engine::Color color, std::function<void()> onTweenComplete);
};

}  // namespace Ostrel::Games::Merge
