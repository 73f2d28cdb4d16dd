/*
 * Launches the game from stored states and checks its board: which tiles a level opens, how boxes
 * drop, when a merge is possible, how sprites are layered, how highlights fade and how a pool
 * reuses pieces. Table cases that need their own state go through Relaunch, so nothing on the
 * board carries over from the case before. Tiles are addressed by index, five times the row plus
 * the column, so index 16 is column 1 of row 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/Core/GameObject.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Pool.h"
#include "game/Tile.h"
#include "ostrel/Tweening/TweenManager.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Merge::Box;
using Merge::Tile;

// The six tiles open at level 1: rows 3 and 4, columns 1 to 3.
constexpr int levelOneTiles[] = {16, 17, 18, 21, 22, 23};

class BoardTest : public TestSupport::GameTest {
protected:
    // The state is stored before the launch because the new world is to start from it. The check
    // on world lets a test call this with or without a world running.
    void Relaunch(const Merge::GameData& state) {
        if (world) Quit();
        StoreState(state);
        Launch();
    }
    // Reads each tile's own active flag, so an inactive parent would not change the result. The
    // set is sorted, which std::includes in the level test relies on.
    std::set<int> ShownTiles() const {
        std::set<int> shown;
        for (int i = 0; i < TheBoard().GetTilesCount(); ++i)
            if (TheBoard().GetTile(i)->GetGameObject()->ActiveSelf()) shown.insert(i);
        return shown;
    }
    // Tiles whose Box() is null are left out, so the size of the result is the number of boxes on
    // the board.
    std::vector<Box*> Boxes() const {
        std::vector<Box*> boxes;
        for (int i = 0; i < TheBoard().GetTilesCount(); ++i)
            if (Box* box = TheBoard().GetTile(i)->Box()) boxes.push_back(box);
        return boxes;
    }
};

TEST_F(BoardTest, EachLevelShowsItsTilesAndBoundsThem) {
    std::set<int> all;
    for (int i = 0; i < 40; ++i) all.insert(i);
    // The bounds have their origin in the middle of the 5 by 8 grid, so columns 1 to 3 span -1.5
    // to 1.5. Level 2 adds tile 12 in row 2, which moves only MaxY, from 1 to 2: smaller rows
    // stand higher.
    const struct {
        int level;
        std::set<int> shown;
        float minX, maxX, minY, maxY;
    } cases[] = {
        {1, {16, 17, 18, 21, 22, 23}, -1.5f, 1.5f, -1.0f, 1.0f},
        {2, {12, 16, 17, 18, 21, 22, 23}, -1.5f, 1.5f, -1.0f, 2.0f},
        {35, all, -2.5f, 2.5f, -4.0f, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Relaunch(DoneState({}, c.level));
        EXPECT_EQ(ShownTiles(), c.shown);
        EXPECT_FLOAT_EQ(TheBoard().MinX(), c.minX);
        EXPECT_FLOAT_EQ(TheBoard().MaxX(), c.maxX);
        EXPECT_FLOAT_EQ(TheBoard().MinY(), c.minY);
        EXPECT_FLOAT_EQ(TheBoard().MaxY(), c.maxY);
    }
    // Every level past the first opens exactly one more tile, and no level reopens an earlier one.
    std::set<int> previous;
    for (int level = 1; level <= 35; ++level) {
        // The world is still the one launched at level 35, so the first call, down to level 1,
        // must hide tiles as well. Six tiles at level 1 and one more per level give 5 + level,
        // which reaches all 40 at level 35.
        TheBoard().SetLevel(level);
        const std::set<int> shown = ShownTiles();
        EXPECT_EQ(shown.size(), static_cast<size_t>(5 + level)) << level;
        EXPECT_TRUE(std::includes(shown.begin(), shown.end(), previous.begin(), previous.end())) << level;
        previous = shown;
    }
}

TEST_F(BoardTest, SurpriseBoxesDropAboutOneInTenOnceLevelSevenIsKnown) {
    // Ten rounds of 40 boxes must give no surprise at 6. For 1000 boxes at one in ten the standard
    // deviation is about 9.5, so 60 and 140 lie some four deviations from the mean and a chance
    // failure is rare.
    const struct {
        int highest;
        int rounds;
        int minSurprises, maxSurprises;
    } cases[] = {
        {6, 10, 0, 0}, {7, 25, 60, 140},  // 1000 boxes: expected 100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highest);
        Merge::GameData state = DoneState({}, 35);
        state.HighestPieceDiscovered = c.highest;
        Relaunch(state);
        int surprises = 0;
        std::set<int> surpriseLevels;
        for (int round = 0; round < c.rounds; ++round) {
            // Level 35 opens all 40 tiles, so 40 spawns into empty tiles must fill the board
            // exactly.
            for (int i = 0; i < 40; ++i) TheBoard().SpawnBoxInRandomEmptyTile(false);
            ASSERT_TRUE(TheBoard().TilesFull());
            for (Box* box : Boxes()) {
                if (box->Type() == Box::Types::SURPRISE) {
                    ++surprises;
                    surpriseLevels.insert(box->PieceLevel());
                } else {
                    EXPECT_EQ(box->Type(), Box::Types::NORMAL);
                    EXPECT_EQ(box->PieceLevel(), 1);
                }
            }
            // The next round needs an empty board again, or its 40 spawns would not all find a
            // tile.
            for (int i = 0; i < 40; ++i) TheBoard().GetTile(i)->DespawnBox();
            Step(15);
        }
        EXPECT_GE(surprises, c.minSurprises);
        EXPECT_LE(surprises, c.maxSurprises);
        if (c.maxSurprises > 0) {
            // Comparing whole sets demands that both levels turn up and that no other does.
            EXPECT_EQ(surpriseLevels, (std::set<int>{2, 3}));
        }
    }
}

TEST_F(BoardTest, TimeAwayDropsOneRestingBoxPerTenSecondsUpToAFullBoard) {
    // Whole periods count: 35 seconds give 3 boxes and 9.9 give none. With 4 pieces on the 6 open
    // tiles, an hour's 360 boxes are cut to the 2 free tiles, and a negative time adds nothing.
    const struct {
        int pieces;  // on the first level-1 tiles
        double seconds;
        int boxes;
    } cases[] = {
        {0, 35.0, 3}, {0, 9.9, 0}, {0, 10.0, 1}, {4, 3600.0, 2}, {0, -50.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Merge::GameData state = DoneState();
        for (int i = 0; i < c.pieces; ++i)
            state.Board.Tiles[static_cast<size_t>(levelOneTiles[i])] = static_cast<int16_t>(i + 1);
        Relaunch(state);
        TheBoard().AddOfflineBoxes(c.seconds);
        const std::vector<Box*> boxes = Boxes();
        EXPECT_EQ(static_cast<int>(boxes.size()), c.boxes);
        // No step runs between the drop and these checks, so the boxes must be ready to open at
        // once, and on tiles that are shown.
        for (Box* box : boxes) {
            EXPECT_TRUE(box->CanBeOpened());
            EXPECT_TRUE(box->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
        }
    }
}

TEST_F(BoardTest, AFullBoardCanMergeOnlyWithABoxOrAMergeablePair) {
    // A free tile makes CanMerge true by itself. On a full board two pieces of 38 can merge, but
    // two of 39 cannot.
    const struct {
        std::array<int16_t, 6> codes;  // on the six level-1 tiles
        bool full, canMerge;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6}, true, false},  {{1, 2, 3, 4, 5, 0}, false, true},  {{1, 2, 101, 4, 5, 6}, true, true},
        {{1, 2, 3, 4, 5, 2}, true, true},   {{38, 2, 3, 4, 5, 38}, true, true}, {{39, 2, 3, 4, 5, 39}, true, false},
        {{1, 2, 3, 4, 5, 306}, true, true},
    };
    for (const auto& c : cases) {
        Merge::GameData state = DoneState();
        for (size_t i = 0; i < 6; ++i) state.Board.Tiles[static_cast<size_t>(levelOneTiles[i])] = c.codes[i];
        // A piece on a tile that is still locked does not count.
        state.Board.Tiles[0] = c.codes[0];
        Relaunch(state);
        EXPECT_EQ(TheBoard().TilesFull(), c.full) << testing::PrintToString(c.codes);
        EXPECT_EQ(TheBoard().CanMerge(), c.canMerge) << testing::PrintToString(c.codes);
    }
}

TEST_F(BoardTest, TilesDrawFloorsPiecesAndBoxesInRowOrder) {
    Relaunch(DoneState({{16, 5}, {17, 101}, {21, 7}}));
    // TileA lies where column plus row is even. The order is twice the row, plus one for TileA:
    // tile 16 gives 2 * 3 + 1 = 7, tile 39 gives 2 * 7 = 14.
    const struct {
        int index;
        bool tileA;
        int order;
        const char* name;
    } floors[] = {
        {0, true, 1, "Tile_0_0"},
        {1, false, 0, "Tile_1_0"},
        {39, false, 14, "Tile_4_7"},
        {16, true, 7, "Tile_1_3"},
    };
    for (const auto& f : floors) {
        Tile* tile = TheBoard().GetTile(f.index);
        EXPECT_EQ(tile->spriteRenderer->GetSprite(),
                  f.tileA ? Merge::Game::Sprites().TileA() : Merge::Game::Sprites().TileB())
            << f.name;
        EXPECT_EQ(tile->spriteRenderer->SortingOrder(), f.order) << f.name;
        EXPECT_EQ(tile->GetGameObject()->Name(), f.name);
    }
    // Pieces sort at 100 times the row plus their level, so level 5 in row 3 gives 305. A box
    // takes 50 in place of the level, which puts it above that piece and below row 4.
    EXPECT_EQ(TheBoard().GetTile(16)->Piece()->spriteRenderer->SortingOrder(), 305);
    EXPECT_EQ(TheBoard().GetTile(21)->Piece()->spriteRenderer->SortingOrder(), 407);
    EXPECT_EQ(TheBoard().GetTile(17)->Box()->spriteRenderer->SortingOrder(), 350);
}

TEST_F(BoardTest, HighlightsFadeAndAShowDuringAFadeOutWins) {
    Relaunch(DoneState());
    Tile* tile = TheBoard().GetTile(22);
    Engine::GameObject* highlight = tile->highlightSpriteRenderer->GetGameObject();

    // Hiding a highlight that is already hidden must start no tween, so the count of pending ones
    // stays the same.
    const size_t pending = Ostrel::Tweening::TweenManager::PendingCount();
    tile->HideHighlight();
    EXPECT_EQ(Ostrel::Tweening::TweenManager::PendingCount(), pending);
    EXPECT_FALSE(highlight->ActiveSelf());

    tile->ShowHighlight();
    Run(0.2f);
    EXPECT_TRUE(highlight->ActiveSelf());
    EXPECT_FLOAT_EQ(tile->highlightSpriteRenderer->GetColor().a, 1.0f);

    tile->HideHighlight();
    // Three steps leave the fade-out unfinished, so the show that follows has to interrupt it.
    Step(3);
    EXPECT_LT(tile->highlightSpriteRenderer->GetColor().a, 1.0f);
    tile->ShowHighlight();
    // Long enough for the interrupted fade-out to have ended: its end must not switch the
    // highlight off again.
    Run(0.5f);
    EXPECT_TRUE(highlight->ActiveSelf());
    EXPECT_FLOAT_EQ(tile->highlightSpriteRenderer->GetColor().a, 1.0f);

    tile->HideHighlight();
    Run(0.2f);
    EXPECT_FALSE(highlight->ActiveSelf());
}

TEST_F(BoardTest, APoolHandsBackWhatItWasGiven) {
    Relaunch(DoneState());
    Merge::Pool<Merge::Piece> pool(Merge::Game::Templates().Piece());
    Merge::Piece* first = pool.Spawn();
    ASSERT_NE(first, nullptr);
    pool.Despawn(first);
    EXPECT_FALSE(first->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(pool.Spawn(), first);

    Merge::Piece* second = pool.Spawn();
    Merge::Piece* third = pool.Spawn();
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    for (Merge::Piece* piece : {first, second, third}) pool.Despawn(piece);
    // Count covers the pieces waiting in the pool, not those handed out: three returned give 3,
    // and one spawn leaves 2.
    EXPECT_EQ(pool.Count(), 3);
    Merge::Piece* placed = pool.Spawn();
    TheBoard().GetTile(16)->AddPiece(placed);
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_TRUE(placed->GetGameObject()->ActiveInHierarchy());
}

}  // namespace
