#pragma once

#include <array>

#include "game/Definitions/AchievementDefs.h"
#include "game/Definitions/EconomyDefs.h"
#include "game/GameData.h"

namespace Ostrel::Games::Merge {

// Turns placed pieces into level points and levels, and counts the events the achievements rest on.
class Progress {
public:
    static constexpr int MaxLevel = 35;
    // Entry n: the points needed to go from level n to level n + 1, as the shipped economy has them
    // (EconomyDefs), for code that runs without a game; the game reads its own.
    static constexpr std::array<int, 35> levelPoints = EconomyDefs::LevelDefs{}.points;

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
