#pragma once

#include "engine/Core/Component.h"

namespace Ostrel::Tweening {

// The component that drives TweenManager's pass, after every object's Update of the frame. It lives on its
// own object "[OstrelTweening]" that survives scene changes; OstrelTween makes it on first use.
class TweenRunner : public Engine::Component {
public:
    // Null when there is no world to create it in.
    static TweenRunner* Create();

    void LateUpdate() override;
};

}  // namespace Ostrel::Tweening
