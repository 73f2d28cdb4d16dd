/*
 * Turns an easing choice into a callable Ease and holds the formulas behind it.
 */
#include "ostrel/Tweening/Easing.h"

namespace Ostrel::Tweening {

Ease Easing::GetEase(EasingType easingType) {
    switch (easingType) {
        case EasingType::InQuad:
            return Ease(&EaseInQuad);
        case EasingType::OutQuad:
            return Ease(&EaseOutQuad);
        case EasingType::InOutQuad:
            return Ease(&EaseInOutQuad);
        case EasingType::InCubic:
            return Ease(&EaseInCubic);
        case EasingType::OutCubic:
            return Ease(&EaseOutCubic);
        default:
            return Ease(&EaseLinear);
    }
}

float Easing::EaseLinear(float t) {
    return t;
}

float Easing::EaseInQuad(float t) {
    return t * t;
}

float Easing::EaseOutQuad(float t) {
    return (2.0f - t) * t;
}

// The two halves meet at t = 0.5, where both 1 * 0.5 and 3 * 0.5 - 1 give 0.5.
float Easing::EaseInOutQuad(float t) {
    if (t < 0.5f) return (t + t) * t;
    return (4.0f - (t + t)) * t - 1.0f;
}

float Easing::EaseInCubic(float t) {
    return t * t * t;
}

// The cubic shifted to end at 1: t = 0.5 gives u = -0.5, hence -0.125 + 1 = 0.875.
float Easing::EaseOutCubic(float t) {
    const float u = t - 1.0f;
    return u * (u * u) + 1.0f;
}

}  // namespace Ostrel::Tweening
