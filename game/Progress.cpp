/*
 * Applies game events directly to a ProgressData record, which it points to but does not own, so
 * the record must outlive it. Placed pieces bring points, and enough points raise the level, which
 * enlarges the board, refits the camera and updates the HUD. The other events add to a counter and
 * pass it to CheckAchievement, which moves the milestones on.
 */
#include "game/Progress.h"

#include <cstdint>
#include <limits>
#include <string>

#include "game/Board.h"
#include "game/Game.h"
#include "game/MergeCamera.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "ostrel/Audio/AudioManager.h"

namespace Ostrel::Games::Merge {

namespace {
// Counters stop at the top of their type instead of wrapping into negatives.
void Count(int32_t& counter, int32_t amount = 1) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    // Compares against top - amount because counter + amount could itself overflow. A counter one
    // below the top, given 3, ends at the top.
    if (amount > 0 && counter > top - amount)
        counter = top;
    else
        counter += amount;
}
}  // namespace

Progress::Progress(ProgressData& record) : data(&record) {
    // A record with no reached level yet takes it from the current level.
    if (data->ReachedLevel.Progress == 0) data->ReachedLevel.Progress = data->Level;
    if (Merge::UIBoard* hud = Game::UIBoard()) hud->SetLevel(std::to_string(data->Level));
    SetUILevelProgress();
}

void Progress::OnNewPiece(int newPieceLevel) {
    if (data->Level >= MaxLevel) return;
    // A level 4 piece brings 3 points and a level 1 piece none.
    Count(data->LevelProgress, newPieceLevel - 1);
    // A saved level outside the table is left alone rather than read past its end.
    while (data->Level >= 1 && data->Level < MaxLevel &&
           data->LevelProgress >= Game::EconomyDefs().level.points[static_cast<size_t>(data->Level)]) {
        // The surplus carries over: holding 12 points where 10 are needed leaves 2, which the loop
        // then tests against the next level, so one piece can raise several levels.
        data->LevelProgress -= Game::EconomyDefs().level.points[static_cast<size_t>(data->Level)];
        data->Level += 1;
        // Must follow the increment, since OnNewLevel copies the current level into the
        // achievement.
        OnNewLevel();
        Merge::Board* board = Game::Board();
        // The board takes the new level before its bounds are read for the camera.
        board->SetLevel(data->Level);
        Game::Camera()->AnimateSet(board->MinX(), board->MaxX(), board->MinY(), board->MaxY());
        Game::UIBoard()->SetLevel(std::to_string(data->Level));
        Game::UIInfoPopup()->Show("Level Up!", "More space has been unlocked!");
        Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().NewTile());
    }
    SetUILevelProgress();
}

void Progress::SetUILevelProgress() {
    Merge::UIBoard* hud = Game::UIBoard();
    if (!hud) return;
    // The same range the level loop accepts; outside it there is no next threshold, so the bar is
    // shown full.
    if (data->Level >= 1 && data->Level < MaxLevel) {
        const int needed = Game::EconomyDefs().level.points[static_cast<size_t>(data->Level)];
        hud->SetLevelProgress(std::to_string(data->LevelProgress) + "/" + std::to_string(needed));
        hud->SetLevelProgressBar(static_cast<float>(data->LevelProgress) / static_cast<float>(needed));
    } else {
        hud->SetLevelProgress("max");
        hud->SetLevelProgressBar(1.0f);
    }
}

void Progress::OnNewPieceDiscovered() {
    Count(data->DiscoveredNewPieces.Progress);
    CheckAchievement(Game::AchievementDefs().DiscoverNewPieces(), data->DiscoveredNewPieces);
}

void Progress::OnNewLevel() {
    // Copied rather than counted, so it matches the level itself.
    data->ReachedLevel.Progress = data->Level;
    CheckAchievement(Game::AchievementDefs().ReachLevel(), data->ReachedLevel);
}

void Progress::OnPieceBought() {
    Count(data->BoughtPieces.Progress);
    CheckAchievement(Game::AchievementDefs().BuyPieces(), data->BoughtPieces);
}

void Progress::OnMergeDone() {
    Count(data->MergesDone.Progress);
    CheckAchievement(Game::AchievementDefs().DoMerges(), data->MergesDone);
}

void Progress::OnBoxTapped() {
    Count(data->BoxTapped.Progress);
    CheckAchievement(Game::AchievementDefs().TapBox(), data->BoxTapped);
}

void Progress::OnOpenBox() {
    Count(data->OpenedBoxes.Progress);
    CheckAchievement(Game::AchievementDefs().OpenBoxes(), data->OpenedBoxes);
}

void Progress::OnOpenMysteryBox() {
    Count(data->OpenedMysteryBoxes.Progress);
    CheckAchievement(Game::AchievementDefs().OpenMysteryBoxes(), data->OpenedMysteryBoxes);
}

void Progress::OnUpgradePiece() {
    Count(data->UpgradedPieces.Progress);
    CheckAchievement(Game::AchievementDefs().UpgradePieces(), data->UpgradedPieces);
}

// Milestone is the index of the next threshold to reach, and 3 means all are done. One call can
// pass several: with thresholds 5, 20 and 50, a progress of 25 moves it from 0 to 2 and stops at
// 50.
void Progress::CheckAchievement(const AchievementDef& def, AchievementData& achievement) {
    if (achievement.Milestone >= 3) return;
    // A saved count below zero starts from the first milestone instead of indexing before it.
    if (achievement.Milestone < 0) achievement.Milestone = 0;
    const int remaining = 3 - achievement.Milestone;
    for (int i = 0; i < remaining; ++i) {
        if (achievement.Progress < def.Milestones[static_cast<size_t>(achievement.Milestone)]) break;
        achievement.Milestone += 1;
        // Raised before the HUD is asked to check, and kept in the record even when there is no
        // HUD.
        data->AchievementsCTA = true;
        if (Merge::UIBoard* hud = Game::UIBoard()) hud->CheckAchievementsCallToAction();
        if (achievement.Milestone >= 3) break;
    }
}

}  // namespace Ostrel::Games::Merge
