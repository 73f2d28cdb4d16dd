#pragma once

#include <cstdint>

#include "engine/Anim/AnimationCurve.h"

namespace Ostrel::Tweening {

// Stored as a 32-bit integer in content data.
enum class EasingType : int32_t {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
};

// Maps a linear progress to an eased progress. A plain function pointer for the built-in eases, so the
// per-tween call in the pass is one indirect jump; a curve ease evaluates the curve it points at instead.
class Ease {
public:
    using Function = float (*)(float);

    Ease();
    Ease(Function function) : function(function) {}
    // The curve must outlive the ease (a tween points at its own copy).
    static Ease Curve(const Engine::AnimationCurve& curve) {
        Ease ease;
        ease.curve = &curve;
        return ease;
    }

    float operator()(float t) const { return curve ? curve->Evaluate(t) : function(t); }

private:
    Function function;
    const Engine::AnimationCurve* curve = nullptr;
};

// The six built-in eases, in single precision as the game's animations were tuned.
class Easing {
public:
    // Any value outside 1..5 eases linearly.
    static Ease GetEase(EasingType easingType);

    static float EaseLinear(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
};

inline Ease::Ease() : function(&Easing::EaseLinear) {}

}  // namespace Ostrel::Tweening
