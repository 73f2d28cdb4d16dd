#pragma once

#include <optional>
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

    double PlayPerDay() const;

    // idle: three 2-minute visits; casual: four 10-minute sessions; active: eight hours in four sittings.
    static std::optional<PlayerSchedule> ForKind(std::string_view kind);
};

}  // namespace App::Lab
