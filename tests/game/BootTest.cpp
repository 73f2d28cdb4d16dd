/*
 * Launches the game without storing a state first and checks that the board starts three tiles
 * wide and two high around the origin.
 */
#include <gtest/gtest.h>

#include "game/Board.h"
#include "game/Game.h"
#include "tests/support/GameHarness.h"

namespace {

class BootTest : public TestSupport::GameTest {};

TEST_F(BootTest, FreshGameShowsTheLevelOneBoard) {
    Launch();
    auto& board = TheBoard();
    EXPECT_FLOAT_EQ(board.MinX(), -1.5f);
    EXPECT_FLOAT_EQ(board.MaxX(), 1.5f);
    EXPECT_FLOAT_EQ(board.MinY(), -1.0f);
    EXPECT_FLOAT_EQ(board.MaxY(), 1.0f);
}

}  // namespace
