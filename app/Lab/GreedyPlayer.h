#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/Lab/PlayerStrategy.h"

namespace App::Lab {

// A straightforward player: deals with whatever popup is up, opens every box, merges the lowest equal
// pair it sees, buys the shop slot that pays back fastest as soon as it can afford it, claims every
// achievement, and keeps the box button busy; ads as its policy allows. It acts at a human pace: a short
// look between actions, quicker taps on the box button.
class GreedyPlayer : public PlayerStrategy {
public:
    GreedyPlayer(AdPolicy ads, uint32_t seed);

    PlayerAction Next(const PlayerView& view) override;

    // The slot on sale whose piece earns its price back soonest (price over its coins per second); 0 for none.
    static int BestPayback(const PlayerView& view);
    // The two tiles of the lowest level that has a pair, the later onto the earlier; false when none.
    static bool LowestPair(const PlayerView& view, int& from, int& to);

    // The pauses, in seconds: the player looks for a while before acting, taps the box button faster,
    // and glances at a popup that is still opening.
    static constexpr double LookLeast = 0.4, LookMost = 0.9;
    static constexpr double TapLeast = 0.2, TapMost = 0.4;
    static constexpr double Glance = 0.2;
    // Presses of the same ad button, with no ad coming, after which the player takes the plain choice and
    // leaves that offer alone for a while (seconds of its own time).
    static constexpr int AdPatience = 3;
    static constexpr double AdRetryAfter = 300.0;
    // Boost time left below which the player (with every ad allowed) buys another hour.
    static constexpr double BoostTopUpBelow = 2.0 * 3600.0;

private:
    PlayerAction HandleScreens(const PlayerView& view);
    // Whether to press this ad button now: not again and again when no ad comes of it.
    bool TryAd(const PlayerView& view, const std::string& path);
    bool AdPatient(const std::string& path) const;
    PlayerAction Decide(const PlayerView& view);
    double Look();
    double TapPause();
    // A uniform number in [0, 1) from the player's own generator (the game's draws stay the game's).
    double Uniform();

    AdPolicy ads;
    uint64_t state;
    std::string lastAdButton;
    int adPresses = 0;
    double clock = 0.0;  // the player's own time: the sum of its pauses
    std::map<std::string, double> retryAt;
};

}  // namespace App::Lab
