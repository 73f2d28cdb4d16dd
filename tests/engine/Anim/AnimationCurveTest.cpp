/*
 * Checks AnimationCurve by value: a table pairs curves and times with expected results, and a
 * second test follows the indices AddKey returns. The expected numbers fit cubic Hermite
 * interpolation between neighbouring keys, with tangents scaled by the segment's length and times
 * outside the keys held at the nearest end.
 */
#include "engine/Anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using Engine::AnimationCurve;
using Engine::Keyframe;

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();

// Once sorted, the keys are 0 → 0, 0.5 → 7 and 1 → 10. Time 0.25 is then halfway between 0 and 7
// and gives 3.5; a curve left in insertion order would not.
AnimationCurve AddedOutOfOrder() {
    AnimationCurve curve;
    curve.AddKey({1.0f, 10.0f});
    curve.AddKey({0.0f, 0.0f});
    curve.AddKey({0.5f, 7.0f});
    return curve;
}

struct EvaluationCase {
    const char* Name;
    AnimationCurve Curve;
    float Time;
    float Expected;
};

TEST(AnimationCurve, EvaluatesTableOfCases) {
    // No tangents are given, so both halves ease as 3t² − 2t³. Time 0.875 is t = 0.75 of the
    // falling half: the ease is 0.84375, and 1 − 0.84375 = 0.15625.
    const AnimationCurve punch{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    // In the segment-length case the out tangent 1 acts over 2 seconds: at the midpoint its
    // Hermite weight is 0.125, so the value is 0.125 × 2 × 1 = 0.25. Where two keys share a time,
    // the later one wins at exactly that time.
    const std::vector<EvaluationCase> cases = {
        {"linear midpoint", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f), 1.0f, 5.0f},
        {"linear quarter", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f), 0.5f, 2.5f},
        {"ease-in-out 0.25", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.25f, 0.15625f},
        {"ease-in-out 0.5", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.5f, 0.5f},
        {"ease-in-out 0.75", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.75f, 0.84375f},
        {"ease-in-out on a shifted range", AnimationCurve::EaseInOut(2.0f, 10.0f, 4.0f, 20.0f), 2.5f, 11.5625f},
        {"punch rising", punch, 0.25f, 0.5f},
        {"punch peak", punch, 0.5f, 1.0f},
        {"punch falling", punch, 0.875f, 0.15625f},
        {"punch end", punch, 1.0f, 0.0f},
        {"tangents scale with the segment length", AnimationCurve{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 0.0f}}, 1.0f, 0.25f},
        {"before the first key", AnimationCurve::Linear(1.0f, 3.0f, 2.0f, 8.0f), -5.0f, 3.0f},
        {"after the last key", AnimationCurve::Linear(1.0f, 3.0f, 2.0f, 8.0f), 100.0f, 8.0f},
        {"single key", AnimationCurve{{0.5f, 4.0f}}, 3.0f, 4.0f},
        {"empty curve", AnimationCurve{}, 0.5f, 0.0f},
        {"constant", AnimationCurve::Constant(0.0f, 1.0f, 2.5f), 0.3f, 2.5f},
        {"keys added out of order, on a key", AddedOutOfOrder(), 0.5f, 7.0f},
        {"keys added out of order, between keys", AddedOutOfOrder(), 0.25f, 3.5f},
        {"keys given out of order", AnimationCurve{{1.0f, 10.0f}, {0.0f, 0.0f}}, 0.5f, 5.0f},
        {"infinite out tangent holds the left value", AnimationCurve{{0.0f, 2.0f, 0.0f, Inf}, {1.0f, 5.0f}}, 0.99f,
         2.0f},
        {"infinite in tangent holds the left value", AnimationCurve{{0.0f, 2.0f}, {1.0f, 5.0f, Inf, 0.0f}}, 0.5f, 2.0f},
        {"a step reaches the right value on its key", AnimationCurve{{0.0f, 2.0f, 0.0f, Inf}, {1.0f, 5.0f}}, 1.0f,
         5.0f},
        {"two keys at one time make a jump", AnimationCurve{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 5.0f}, {2.0f, 5.0f}},
         1.0f, 5.0f},
    };
    for (const EvaluationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(c.Curve.Evaluate(c.Time), c.Expected, 1e-5f);
    }
}

// AddKey returns the index the key lands on: time 0 goes in front of time 2 and gets 0, then time
// 1 goes between them and gets 1. A taken time returns -1 and leaves the existing key's value at
// 1, not 9.
TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesATakenTime) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey({2.0f, 1.0f}), 0);
    EXPECT_EQ(curve.AddKey({0.0f, 1.0f}), 0);
    EXPECT_EQ(curve.AddKey({1.0f, 1.0f}), 1);
    EXPECT_EQ(curve.AddKey({1.0f, 9.0f}), -1);

    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[0].Time, 0.0f);
    EXPECT_EQ(curve.Keys()[1], (Keyframe{1.0f, 1.0f}));
    EXPECT_EQ(curve.Keys()[2].Time, 2.0f);
}

}  // namespace
