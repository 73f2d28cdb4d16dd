#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App::Lab {

// When a kind of player has the game open, day after day.
struct PlayerSchedule {
    struct Visit {
        double start;   // seconds after midnight
        double length;  // seconds of play
    };
    std::vector<Visit> visits;

    // How far a day's visits stray from the plan: each start moves by a normal draw, each length is multiplied
    // by a log-normal one of mean 1, and a visit may not happen at all (a longer gap). All 0: the fixed clock.
    struct Variation {
        double startSpreadMinutes = 0.0;  // standard deviation of a start
        double lengthSpread = 0.0;        // sigma of the length's logarithm
        double skipChance = 0.0;
    };
    Variation variation;

    double PlayPerDay() const;

    // idle: three 2-minute visits; casual: four 10-minute sessions; active: eight hours in four sittings, all on
    // a fixed clock. snacker: six 3-minute visits, evening: one 30-minute session a night, both varying.
    static std::optional<PlayerSchedule> ForKind(std::string_view kind);
    // The kinds, "idle, casual, ..." for messages.
    static std::string Kinds();

    // The "schedule" group of a tuning over this schedule's variation: an error naming the key, or empty.
    std::string ReadVariation(const nlohmann::json& group);
};

}  // namespace App::Lab
