#pragma once

#include <cstdint>

namespace Ostrel::Games::Merge {

// A tile as the save keeps it: 0 empty, 1 to 99 a piece of that level, 100, 200 or 300 + L a box of the
// first, second or third type (Box::Types) with a piece of level L inside.
struct TileCode {
    static constexpr int BoxStep = 100;
    static constexpr int BoxTypes = 3;

    int16_t value = 0;

    static constexpr TileCode Piece(int level) { return {static_cast<int16_t>(level)}; }
    static constexpr TileCode Box(int type, int level) { return {static_cast<int16_t>(BoxStep * (type + 1) + level)}; }

    constexpr bool IsEmpty() const { return value == 0; }
    constexpr bool IsPiece() const { return value >= 1 && value < BoxStep; }
    constexpr bool IsBox() const { return value >= BoxStep && value < BoxStep * (BoxTypes + 1); }
    // The box's type, for a box.
    constexpr int BoxType() const { return value / BoxStep - 1; }
    // The piece's level, or for a box the level of the piece inside.
    constexpr int Level() const { return IsBox() ? value % BoxStep : value; }
};

}  // namespace Ostrel::Games::Merge
