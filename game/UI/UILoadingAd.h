#pragma once

#include <functional>

#include "engine/Core/Component.h"
#include "engine/UI/CanvasGroup.h"

namespace Ostrel::Games::Merge {

// The overlay shown while an advertisement is fetched or shown; it hides itself after 10 seconds of
// game time if nobody hides it earlier.
class UILoadingAd : public Engine::Component {
public:
    static constexpr float autoHideSeconds = 10.0f;

    Engine::CanvasGroup* canvasGroup = nullptr;

    void Show(std::function<void()> onShowCompleted);
    void Hide();

    void Awake() override;

private:
    Engine::Routine DelayedHide();
};

}  // namespace Ostrel::Games::Merge
