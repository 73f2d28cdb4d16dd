/*
 * Builds curves from keys and evaluates them piece by piece as cubic Hermite segments. The
 * constructors sort the keys and AddKey inserts in order, so the binary searches in AddKey and
 * Evaluate can rely on ascending times. The static builders only choose keys and tangents; their
 * curves go through the same Evaluate.
 */
#include "engine/Anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {
bool EarlierThan(const Keyframe& a, const Keyframe& b) {
    return a.Time < b.Time;
}

// t runs from 0 to 1, and m0 and m1 are slopes already multiplied by the segment's length. With
// both zero, t = 0.25 weighs p0 by 0.84375 and p1 by 0.15625.
float Hermite(float t, float p0, float m0, float m1, float p1) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float a = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float b = t3 - 2.0f * t2 + t;
    const float c = t3 - t2;
    const float d = -2.0f * t3 + 3.0f * t2;
    return a * p0 + b * m0 + c * m1 + d * p1;
}
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> initialKeys)
    : AnimationCurve(std::vector<Keyframe>(initialKeys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> initialKeys) : keys(std::move(initialKeys)) {
    // Stable, so keys at one time keep their given order and the last of them starts the next
    // segment.
    std::stable_sort(keys.begin(), keys.end(), EarlierThan);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierThan);
    if (at != keys.end() && at->Time == key.Time) return -1;
    // Taken before the insert, which may invalidate the iterator.
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // Written so that a NaN time lands on the first key.
    if (!(time > keys.front().Time)) return keys.front().Value;
    // Returning at the last key's time too guarantees that the search below finds a key.
    if (time >= keys.back().Time) return keys.back().Value;

    // First key strictly after time: the segment [right - 1, right] then has a positive length.
    auto right =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.Time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);

    const float dt = k1.Time - k0.Time;
    const float m0 = k0.OutTangent * dt;
    const float m1 = k1.InTangent * dt;
    // A step: the left value holds until time reaches the right key.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.Value;

    return Hermite((time - k0.Time) / dt, k0.Value, m0, m1, k1.Value);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
    // Equal tangents at both ends cancel the cubic terms: from (0, 0) to (2, 4) the slope is 2,
    // and time 1 gives 2.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe{timeStart, valueStart, slope, slope}, Keyframe{timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
    return AnimationCurve{Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

}  // namespace Engine
