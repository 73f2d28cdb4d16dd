#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace App::Lab {

// Whether a simulated player comes back for its next visit. Off (everyone comes back, as on a fixed clock) unless
// a tuning has a "returns" group. On, the chance after each session is a logistic of what that session's
// comeback gave back and of the gap ahead:
//   p = 1 / (1 + exp(-(base + habit ln(1 + sessions) + earnings share - capHit [cap hit] - boardFull [full]
//                      - perDayAway gapDays)))
// The defaults are assumptions picked to give the retention curves free-to-play games commonly report
// (D1 about half, D7 about a sixth, D30 a few percent for a casual schedule), not measurements of this game.
class ReturnModel {
public:
    struct Parameters {
        double base = 0.5;        // the log-odds of a first comeback that gave nothing back
        double habit = 1.0;       // per ln(1 + sessions played): the longer one plays, the likelier one stays
        double earnings = 1.0;    // per share of the coins held that the time away paid (0 to 1)
        double capHit = 0.5;      // taken off when the time away ran past the offline cap (earning stopped)
        double boardFull = 0.5;   // taken off when the session ended on a full board
        double perDayAway = 1.0;  // taken off per day until the next visit
    };

    // What one session gave the player, as the chance of its next comeback depends on it.
    struct Comeback {
        int sessions = 1;           // played so far, this one included
        double offlineShare = 0.0;  // offline coins at its start over the coins held then (with them)
        bool capHit = false;        // its time away ran past the offline cap
        bool boardFull = false;     // the board was full when it closed
        double gapDays = 0.0;       // from its close to the next visit
    };

    bool enabled = false;
    Parameters parameters;

    // The chance of coming back, 1 when the model is off.
    double Chance(const Comeback& comeback) const;

    // The "returns" group of a tuning: switches the model on, its named parameters over the defaults. An error
    // naming the key, or empty.
    static std::string Read(const nlohmann::json& group, ReturnModel& model);

    // The model in words and numbers, to be printed beside what it predicts.
    std::vector<std::string> Assumptions() const;
};

}  // namespace App::Lab
