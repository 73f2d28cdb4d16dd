#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game/GameData.h"

// Shared by the tests and the benchmarks.
namespace TestSupport {

// A record of a game past its tutorial, everything else as a new game has it.
inline Ostrel::Games::Merge::GameData DoneRecord() {
    Ostrel::Games::Merge::GameData data;
    data.Tutorial.State = Ostrel::Games::Merge::TutorialState::Done;
    return data;
}

// The same at a player level and highest piece, with every tile taken: tile i holds code(i), a tile's code
// (1 to 99 a piece of that level, 100 + L a box of level L).
template <class Code>
Ostrel::Games::Merge::GameData FullBoardRecord(int level, int highestPiece, Code code) {
    Ostrel::Games::Merge::GameData data = DoneRecord();
    data.Progress.Level = level;
    data.HighestPieceDiscovered = highestPiece;
    for (std::size_t i = 0; i < data.Board.Tiles.size(); ++i) data.Board.Tiles[i] = static_cast<int16_t>(code(i));
    return data;
}

// A game well under way: every field away from its new-game value.
inline Ostrel::Games::Merge::GameData MidGameRecord() {
    using namespace Ostrel::Games::Merge;
    GameData d;
    d.Tutorial.State = TutorialState::Done;
    const int16_t codes[] = {0,   1,   7,   39,  99,  100, 112, 199,       205,
                             233, 300, 339, 399, 400, 450, -1,  INT16_MIN, INT16_MAX};
    for (std::size_t i = 0; i < d.Board.Tiles.size(); ++i) d.Board.Tiles[i] = codes[i % std::size(codes)];
    d.Progress.LevelProgress = 1234;
    d.Progress.Level = 17;
    AchievementData* counters[] = {&d.Progress.DiscoveredNewPieces, &d.Progress.ReachedLevel,  &d.Progress.BoughtPieces,
                                   &d.Progress.MergesDone,          &d.Progress.BoxTapped,     &d.Progress.OpenedBoxes,
                                   &d.Progress.OpenedMysteryBoxes,  &d.Progress.UpgradedPieces};
    for (int i = 0; i < 8; ++i) *counters[i] = {1000 * (i + 1) + 7, i % 4, (i + 1) % 4};
    d.Progress.AchievementsCTA = true;
    d.Economy.Coins = 123456.789f;
    for (std::size_t i = 0; i < d.Shop.BoughtPieces.size(); ++i) d.Shop.BoughtPieces[i] = static_cast<int32_t>(i * i);
    d.Shop.HighestSeenPiece = 21;
    d.Settings.Sound = false;
    d.Settings.Music = false;
    d.Settings.LevelNumbers = true;
    d.Settings.Motion = SettingsData::MotionReduced;
    d.Settings.TextSize = 150;
    d.Settings.Vibration = false;
    d.DoubleProduction.EndDate = 133'500'000'000'000'000;
    d.LastCloseDate = 133'499'999'000'000'000;
    d.HighestPieceDiscovered = 25;
    d.HighestFreeShopPiece = 9;
    return d;
}

}  // namespace TestSupport
