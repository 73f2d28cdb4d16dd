#include "app/Lab/PlayerDice.h"

#include <cmath>
#include <numbers>

namespace App::Lab {

PlayerDice::PlayerDice(uint32_t seed, Stream stream)
    : state((static_cast<uint64_t>(seed) << 8 | static_cast<uint64_t>(stream)) * 0x9E3779B97F4A7C15ull) {}

// SplitMix64: written out rather than a standard distribution, whose numbers differ between libraries.
uint64_t PlayerDice::Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double PlayerDice::Uniform() {
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double PlayerDice::Normal() {
    // Box-Muller on (0, 1], so the logarithm stays finite.
    const double u = 1.0 - Uniform();
    const double v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

}  // namespace App::Lab
