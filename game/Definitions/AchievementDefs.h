#pragma once

#include <array>
#include <string>

namespace Ostrel::Games::Merge {

// One achievement: its texts, three ascending milestones and their rewards in seconds of production.
struct AchievementDef {
    std::string Name;
    std::string Description;  // "{0}" stands for the milestone being worked on
    std::array<int, 3> Milestones{};
    std::array<int, 3> Rewards{};
};

// The eight achievements, in the order the achievements screen lists them.
struct AchievementDefs {
    AchievementDef discoverNewPieces;
    AchievementDef reachLevel;
    AchievementDef buyPieces;
    AchievementDef doMerges;
    AchievementDef tapBox;
    AchievementDef openBoxes;
    AchievementDef openMysteryBoxes;
    AchievementDef upgradePieces;

    const AchievementDef& DiscoverNewPieces() const { return discoverNewPieces; }
    const AchievementDef& ReachLevel() const { return reachLevel; }
    const AchievementDef& BuyPieces() const { return buyPieces; }
    const AchievementDef& DoMerges() const { return doMerges; }
    const AchievementDef& TapBox() const { return tapBox; }
    const AchievementDef& OpenBoxes() const { return openBoxes; }
    const AchievementDef& OpenMysteryBoxes() const { return openMysteryBoxes; }
    const AchievementDef& UpgradePieces() const { return upgradePieces; }
};

}  // namespace Ostrel::Games::Merge
