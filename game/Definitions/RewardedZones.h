#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Ostrel::Games::Merge {

// The placements that pay for a watched rewarded ad. A zone is one enumerator and one row of RewardedZones; its
// unit in each block of content/Data/thirdparties.json is the field the row names.
enum class RewardedZone : std::size_t { DoubleOffline, Roulette, DoubleProduction, Shop };

struct RewardedZoneDef {
    RewardedZone zone;
    std::string_view unitField;  // in each ad settings' block of the data file
};

// In the order the controller fetches them at start.
inline constexpr std::array RewardedZones = {
    RewardedZoneDef{RewardedZone::DoubleOffline, "RewardedDoubleOfflineId"},        // doubles the offline earnings
    RewardedZoneDef{RewardedZone::Roulette, "RewardedRouletteId"},                  // upgrades the surprise piece
    RewardedZoneDef{RewardedZone::DoubleProduction, "RewardedDoubleProductionId"},  // runs the production boost
    RewardedZoneDef{RewardedZone::Shop, "RewardedShopId"},                          // the shop's free egg
};

// The enumerator is the row's index, so a zone's unit is found without a search.
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < RewardedZones.size(); ++i)
        if (static_cast<std::size_t>(RewardedZones[i].zone) != i) return false;
    return true;
}
static_assert(RowsInOrder(), "RewardedZones: each row at its enumerator's index");

}  // namespace Ostrel::Games::Merge
