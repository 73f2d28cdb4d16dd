#pragma once

#include <array>

#include "game/Definitions/AchievementDefs.h"
#include "game/GameData.h"

namespace Ostrel::Games::Merge {

// Turns placed pieces into level points and levels, and counts the events the achievements rest on.
class Progress {
public:
    static constexpr int MaxLevel = 35;
    // Entry n: the points needed to go from level n to level n + 1.
    static constexpr std::array<int, 35> levelPoints = {
        0,    40,   46,   74,   110,  155,  210,  276,  354,  445,  550,  670,  806,  959,  1130, 1320, 1530, 1761,
        2014, 2290, 2590, 2915, 3266, 3644, 4050, 4485, 4950, 5446, 5974, 6535, 7130, 7760, 8426, 9129, 9870};

    explicit Progress(ProgressData& data);

    ProgressData& Data() { return *data; }

    // A piece of that level has just been placed on the board (out of a box or a merge).
    void OnNewPiece(int newPieceLevel);
    void SetUILevelProgress();

    void OnNewPieceDiscovered();
    void OnNewLevel();
    void OnPieceBought();
    void OnMergeDone();
    void OnBoxTapped();
    void OnOpenBox();
    void OnOpenMysteryBox();
    void OnUpgradePiece();

    void CheckAchievement(const AchievementDef& def, AchievementData& achievement);

private:
    ProgressData* data;
};

}  // namespace Ostrel::Games::Merge
