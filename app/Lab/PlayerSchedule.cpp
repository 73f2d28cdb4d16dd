#include "app/Lab/PlayerSchedule.h"

namespace App::Lab {

namespace {
constexpr double Hour = 3600.0;
constexpr double Minute = 60.0;
}  // namespace

double PlayerSchedule::PlayPerDay() const {
    double total = 0.0;
    for (const Visit& v : visits) total += v.length;
    return total;
}

std::optional<PlayerSchedule> PlayerSchedule::ForKind(std::string_view kind) {
    if (kind == "idle")
        return PlayerSchedule{{{8 * Hour, 2 * Minute}, {13 * Hour, 2 * Minute}, {20 * Hour, 2 * Minute}}};
    if (kind == "casual")
        return PlayerSchedule{{{8 * Hour, 10 * Minute},
                               {12 * Hour + 30 * Minute, 10 * Minute},
                               {18 * Hour, 10 * Minute},
                               {22 * Hour, 10 * Minute}}};
    if (kind == "active")
        return PlayerSchedule{
            {{8 * Hour, 2 * Hour}, {11 * Hour, 2 * Hour}, {15 * Hour, 2 * Hour}, {19 * Hour, 2 * Hour}}};
    return std::nullopt;
}

}  // namespace App::Lab
