/*
 * Turns what one session gave a player into the chance that it comes back, through a logistic of
 * weighted terms. Chance uses the weights that Read takes from a tuning group, and Assumptions
 * puts the same formula and weights into words. Both depend on the enabled flag, which Read raises
 * only after the group was read without an error.
 */
#include "app/Lab/ReturnModel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/Lab/ReportFiles.h"
#include "app/Lab/TuningGroup.h"

namespace App::Lab {

double ReturnModel::Chance(const Comeback& c) const {
    if (!enabled) return 1.0;
    const Parameters& p = parameters;
    // With the default weights, a first session without offline coins and a gap of one day gives
    // 0.5 + ln 2 - 1 = 0.19, a chance of about 0.55.
    const double odds = p.base + p.habit * std::log1p(static_cast<double>(c.sessions)) + p.earnings * c.offlineShare -
                        (c.capHit ? p.capHit : 0.0) - (c.boardFull ? p.boardFull : 0.0) - p.perDayAway * c.gapDays;
    return 1.0 / (1.0 + std::exp(-odds));
}

std::string ReturnModel::Read(const nlohmann::json& group, ReturnModel& model) {
    Parameters& p = model.parameters;
    // Log-odds past 50 are a chance of 1 to double precision; nothing sensible needs more.
    constexpr double Most = 50.0;
    // The weights that Chance subtracts may be negative too, and then raise the chance.
    const std::string error = TuningGroup::Read(group, "returns",
                                                {{"base", -Most, Most, &p.base},
                                                 {"habit", -Most, Most, &p.habit},
                                                 {"earnings", -Most, Most, &p.earnings},
                                                 {"capHit", -Most, Most, &p.capHit},
                                                 {"boardFull", -Most, Most, &p.boardFull},
                                                 {"perDayAway", -Most, Most, &p.perDayAway}});
    if (error.empty()) model.enabled = true;
    return error;
}

std::vector<std::string> ReturnModel::Assumptions() const {
    if (!enabled) return {"No return model: every player comes back for every visit of its schedule."};
    const Parameters& p = parameters;
    // The second line restates the sum in Chance by hand, so a term changed there must be changed
    // here too.
    return {
        "Return model (assumptions, not measurements): after each session the player comes back for its next visit "
        "with the chance p = 1 / (1 + exp(-x)), and once it does not, it never does.",
        Format("x = %.2f + %.2f ln(1 + sessions played) + %.2f offline share - %.2f if the offline cap was hit - "
               "%.2f if the board was full - %.2f per day until the next visit",
               p.base, p.habit, p.earnings, p.capHit, p.boardFull, p.perDayAway),
        "offline share: the coins the time away paid at the session's start over the coins held then (those "
        "included); the cap was hit when that time away was longer than offline.capSeconds; the board was full when "
        "the session closed.",
    };
}

}  // namespace App::Lab
