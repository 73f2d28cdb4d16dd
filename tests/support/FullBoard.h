#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace TestSupport
