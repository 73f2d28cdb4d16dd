#pragma once

#include <cstdint>

namespace Engine {

// The one global pseudo-random generator (xorshift128), seedable for reproducible runs.
class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform float in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform integer in [a, b); a when b <= a.
    static int Range(int a, int b);
    // Uniform float in [0, 1].
    static float Value();
    static uint32_t NextUInt();
};

}  // namespace Engine
