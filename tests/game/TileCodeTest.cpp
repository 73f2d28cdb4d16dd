/*
 * Checks how one 16-bit tile code is read as a piece, a box or neither, and how the factories
 * build it back. Each table row goes through the accessors first; pieces and boxes are then
 * rebuilt from their parts and must give the same number.
 */
#include <gtest/gtest.h>

#include "game/Box.h"
#include "game/TileCode.h"

namespace {

using Ostrel::Games::Merge::Box;
using Ostrel::Games::Merge::TileCode;

TEST(TileCodeTest, CodesReadAsTheSaveWritesThem) {
    const struct {
        int16_t code;
        bool piece, box;
        int level, type;
    } cases[] = {
        {0, false, false, 0, 0},   {1, true, false, 1, 0},      {39, true, false, 39, 0},  {99, true, false, 99, 0},
        {100, false, true, 0, 0},  {101, false, true, 1, 0},    {212, false, true, 12, 1}, {305, false, true, 5, 2},
        {399, false, true, 99, 2}, {400, false, false, 400, 0}, {-3, false, false, -3, 0},
    };
    for (const auto& c : cases) {
        const TileCode tile{c.code};
        EXPECT_EQ(tile.IsEmpty(), c.code == 0) << c.code;
        EXPECT_EQ(tile.IsPiece(), c.piece) << c.code;
        EXPECT_EQ(tile.IsBox(), c.box) << c.code;
        EXPECT_EQ(tile.Level(), c.level) << c.code;
        // Code 212 is a box of type 1 at level 12: hundreds digit minus one, then the remainder.
        if (c.box) {
            EXPECT_EQ(tile.BoxType(), c.type) << c.code;
            EXPECT_EQ(TileCode::Box(c.type, c.level).value, c.code);
        }
        if (c.piece) {
            EXPECT_EQ(TileCode::Piece(c.level).value, c.code);
        }
    }
    // SURPRISE is type 2: (2 + 1) * 100 + 7.
    EXPECT_EQ(TileCode::Box(static_cast<int>(Box::Types::SURPRISE), 7).value, 307);
    EXPECT_EQ(TileCode::Box(static_cast<int>(Box::Types::NORMAL), 1).value, 101);
}

}  // namespace
