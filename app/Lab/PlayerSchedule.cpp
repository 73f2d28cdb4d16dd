/*
 * Holds the daily plan of each kind of player as start and length pairs in seconds, with the
 * spread around it. ForKind builds a plan by name, and ReadVariation then lets a tuning's group
 * adjust the spread of that same object, leaving the visits alone.
 */
#include "app/Lab/PlayerSchedule.h"

#include "app/Lab/TuningGroup.h"

namespace App::Lab {

namespace {
constexpr double Hour = 3600.0;
constexpr double Minute = 60.0;
}  // namespace

// Adds up the planned lengths only, without the variation: snacker gives 6 * 180 = 1080 seconds,
// although its visits may be skipped.
double PlayerSchedule::PlayPerDay() const {
    double total = 0.0;
    for (const Visit& v : visits) total += v.length;
    return total;
}

// The match is exact, case included. Starts are offsets from midnight, so 12 * Hour + 30 * Minute
// is 45000, or 12:30. The empty second initializer leaves the variation at zero.
std::optional<PlayerSchedule> PlayerSchedule::ForKind(std::string_view kind) {
    if (kind == "idle")
        return PlayerSchedule{{{8 * Hour, 2 * Minute}, {13 * Hour, 2 * Minute}, {20 * Hour, 2 * Minute}}, {}};
    if (kind == "casual")
        return PlayerSchedule{{{8 * Hour, 10 * Minute},
                               {12 * Hour + 30 * Minute, 10 * Minute},
                               {18 * Hour, 10 * Minute},
                               {22 * Hour, 10 * Minute}},
                              {}};
    if (kind == "active")
        return PlayerSchedule{
            {{8 * Hour, 2 * Hour}, {11 * Hour, 2 * Hour}, {15 * Hour, 2 * Hour}, {19 * Hour, 2 * Hour}}, {}};
    // A phone picked up in every pause of the day, never quite at the same time.
    if (kind == "snacker")
        return PlayerSchedule{{{7 * Hour + 30 * Minute, 3 * Minute},
                               {10 * Hour, 3 * Minute},
                               {12 * Hour + 30 * Minute, 3 * Minute},
                               {15 * Hour, 3 * Minute},
                               {18 * Hour, 3 * Minute},
                               {21 * Hour + 30 * Minute, 3 * Minute}},
                              {.startSpreadMinutes = 40, .lengthSpread = 0.6, .skipChance = 0.2}};
    // One longer sitting after dinner, some nights not.
    if (kind == "evening")
        return PlayerSchedule{{{21 * Hour, 30 * Minute}},
                              {.startSpreadMinutes = 60, .lengthSpread = 0.4, .skipChance = 0.1}};
    // An unknown name gives no schedule, leaving the caller to report it, with Kinds for the
    // wording.
    return std::nullopt;
}

// Written by hand, so a kind added to ForKind must be added here too.
std::string PlayerSchedule::Kinds() {
    return "idle, casual, active, snacker or evening";
}

// The entries carry the addresses of this schedule's own fields, so values are read straight into
// it; call it on the schedule ForKind returned, whose spread is the starting point.
std::string PlayerSchedule::ReadVariation(const nlohmann::json& group) {
    Variation& v = variation;
    return TuningGroup::Read(group, "schedule",
                             {{"startSpreadMinutes", 0.0, 240.0, &v.startSpreadMinutes},
                              {"lengthSpread", 0.0, 2.0, &v.lengthSpread},
                              {"skipChance", 0.0, 0.95, &v.skipChance}});
}

}  // namespace App::Lab
