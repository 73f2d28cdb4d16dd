#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "game/Definitions/AchievementDefs.h"
#include "game/Definitions/EconomyDefs.h"

namespace Content {

// Reads the economy's numbers from a JSON document grouped as economy.json groups them ("shop",
// "pieces", "level", "offline", "boxes", "boost", "roulette", "ads"; and "achievements" with each
// achievement's "Milestones" and "Rewards"). Every name, type and range is checked, so a document that reads
// cleanly always makes a playable game.
class EconomyReader {
public:
    // Complete: every number of the economy must be in the document (the shipped data). Otherwise the
    // document overrides only the numbers it names (a designer's tuning in the lab).
    enum class Mode { Complete, Overrides };

    EconomyReader(Ostrel::Games::Merge::EconomyDefs& economy, Ostrel::Games::Merge::AchievementDefs& achievements);

    // Empty when the document was read; otherwise what is wrong, starting with the key ("shop.priceFactor: ...").
    std::string Read(const nlohmann::json& document, Mode mode);

private:
    Ostrel::Games::Merge::EconomyDefs& economy;
    Ostrel::Games::Merge::AchievementDefs& achievements;
};

}  // namespace Content
