#pragma once

#include <initializer_list>
#include <vector>

namespace Engine {

// One key of a curve. Tangents are slopes (value per second); an infinite tangent makes the segment a step.
struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;

    constexpr bool operator==(const Keyframe&) const = default;
};

// A curve of keyframes evaluated with cubic Hermite segments, the way the editor's curves behave:
// held flat outside the keyed range, 0 when empty.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys may come in any order; two keys at the same time make a jump (the later one wins from that time on).
    AnimationCurve(std::initializer_list<Keyframe> initialKeys);
    explicit AnimationCurve(std::vector<Keyframe> initialKeys);

    // Inserts the key in time order and returns its index, or -1 (curve unchanged) when a key already sits at that
    // time.
    int AddKey(const Keyframe& key);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys; }
    int Length() const { return static_cast<int>(keys.size()); }

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: a smoothstep between the two values.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    std::vector<Keyframe> keys;
};

}  // namespace Engine
