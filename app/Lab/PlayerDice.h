#pragma once

#include <cstdint>

namespace App::Lab {

// The draws of a simulated player's life outside the game (when it comes, how long it stays, whether it comes
// back), each kind from a stream of its own: the same seed draws the same numbers whatever the tuning, so two
// tunings are compared on the same players, and none of it touches the draws of the player's play.
class PlayerDice {
public:
    enum class Stream : uint64_t { Visits = 1, Returns = 2 };

    PlayerDice(uint32_t seed, Stream stream);

    // Uniform in [0, 1).
    double Uniform();
    // Standard normal.
    double Normal();

private:
    uint64_t Next();

    uint64_t state;
};

}  // namespace App::Lab
