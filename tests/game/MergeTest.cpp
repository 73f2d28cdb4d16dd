/*
 * Checks what becomes of the board when a piece is dropped, tapped, merged or removed. Each run
 * stores a board, launches the game on it, acts through the pointer and then compares tile codes,
 * sounds, counters and popups. Two tables carry most of the rules: one gives the expected board
 * for every kind of release, the other holds taps to the same outcome as drags. The remaining
 * tests follow single stories such as a falling box, a deadlocked board and a level-up.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Render/Camera.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Game.h"
#include "game/MergeCamera.h"
#include "game/Piece.h"
#include "game/Tile.h"
#include "game/TweenedText.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UINewPiece.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Merge::Board;
using Merge::Game;
using Merge::Piece;
using Merge::Tile;

// Level-1 tiles: 16, 17, 18 on row 3 and 21, 22, 23 on row 4. Tile 12 is still locked.
constexpr int lockedTile = 12;

class MergeTest : public TestSupport::GameTest {
protected:
    Tile* At(int i) const { return TheBoard().GetTile(i); }
    // The place can be asked for while the button is hidden, which the tests use to release a
    // piece over a button that isn't there.
    Engine::Vector2 RemoveButtonPlace() const {
        return TestSupport::WidgetScreenCentre(Game::UIBoard()->removeButtonObject);
    }
    // Tile index to code, with empty tiles left out. A comparison with a short list of tiles
    // therefore also proves that all the others are empty. Codes up to 39 in these tests are piece
    // levels, and 101 is a box.
    std::map<int, int> Codes() const {
        std::map<int, int> codes;
        const auto tiles = Tiles();
        for (int i = 0; i < 40; ++i)
            if (tiles[static_cast<size_t>(i)] != 0) codes[i] = tiles[static_cast<size_t>(i)];
        return codes;
    }
    bool Active(Engine::Component* c) const { return c->GetGameObject()->ActiveSelf(); }
    void TapOk(Merge::MergeButton* ok) { Tap(TestSupport::WidgetScreenCentre(ok->GetGameObject())); }
};

TEST_F(MergeTest, EveryKindOfReleaseLeavesTheBoardAsTheDropRulesSay) {
    enum Target { ToTile, OverLockedTile, OverRemoveButtonPlace };
    const struct {
        const char* name;
        std::map<int, int> before;
        int from;
        Target target;
        // -1 when the release is not over a tile; no target piece is looked up then.
        int to;
        std::map<int, int> after;
        int draggedEndsOn;  // -1: back in its pool
        bool placeSound;
    } cases[] = {
        {"swap with a box", {{16, 3}, {17, 101}}, 16, ToTile, 17, {{16, 101}, {17, 3}}, 17, true},
        {"move to a free tile", {{16, 3}}, 16, ToTile, 18, {{18, 3}}, 18, true},
        {"merge", {{16, 3}, {17, 3}}, 16, ToTile, 17, {{17, 4}}, -1, false},
        {"merge into the top level", {{16, 38}, {21, 38}}, 16, ToTile, 21, {{21, 39}}, -1, false},
        {"swap pieces", {{16, 3}, {23, 5}}, 16, ToTile, 23, {{16, 5}, {23, 3}}, 23, true},
        {"two top pieces swap", {{16, 39}, {17, 39}}, 16, ToTile, 17, {{16, 39}, {17, 39}}, 17, true},
        // Put back where it was pressed, it stays picked for a tap, and silent until that tap.
        {"back onto its own tile", {{16, 3}, {17, 4}}, 16, ToTile, 16, {{16, 3}, {17, 4}}, 16, false},
        {"back from a locked tile", {{16, 3}}, 16, OverLockedTile, lockedTile, {{16, 3}}, 16, true},
        // The remove button shows only on a deadlocked board, so its place is no drop target here.
        {"back from the hidden remove button",
         {{16, 3}, {17, 3}},
         16,
         OverRemoveButtonPlace,
         -1,
         {{16, 3}, {17, 3}},
         16,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case has no game running yet. Later ones must end the previous game before
        // storing their board, as the launch below starts from the stored state.
        if (world) Quit();
        Merge::GameData state = DoneState();
        for (const auto& [i, code] : c.before) state.Board.Tiles[static_cast<size_t>(i)] = static_cast<int16_t>(code);
        StoreState(state);
        Launch();
        // Both pointers are taken before the drag, so that the checks can tell which object ended
        // where and not just which level.
        Piece* dragged = At(c.from)->Piece();
        Piece* target = c.to >= 0 ? At(c.to)->Piece() : nullptr;

        if (c.target == OverRemoveButtonPlace) {
            DragTo(c.from, RemoveButtonPlace());
        } else {
            Drag(c.from, c.to);
        }

        EXPECT_EQ(Codes(), c.after);
        EXPECT_EQ(Board::DraggingPiece, nullptr);
        EXPECT_EQ(Board::DraggingTile, nullptr);
        EXPECT_EQ(TestSupport::PlayingCount("placePiece"), c.placeSound ? 1 : 0);
        if (c.draggedEndsOn >= 0) {
            Tile* home = At(c.draggedEndsOn);
            // For two top pieces the codes are the same before and after, so only the identity of
            // the piece shows that they changed places.
            EXPECT_EQ(home->Piece(), dragged);
            // Off the drag layer, back to its tile's order.
            EXPECT_EQ(dragged->spriteRenderer->SortingOrder(), dragged->Level() + 100 * home->Row());
        } else {
            EXPECT_FALSE(dragged->GetGameObject()->ActiveInHierarchy());
            // A merge raises the piece that was already on the tile and puts the dragged one away;
            // no third piece takes their place.
            EXPECT_EQ(At(c.to)->Piece(), target);
            EXPECT_EQ(TestSupport::PlayingCount("mergePiece"), 1);
        }
    }
}

// Each drop of a dragged piece done instead by two taps (the piece, then where it goes): the same board,
// sounds, counters and HUD after both.
TEST_F(MergeTest, TwoTapsDoWhatTheDragTheyStandForDoes) {
    enum Target { ToTile, OverLockedTile, OverRemoveButton };
    const struct {
        const char* name;
        std::map<int, int> before;
        int from;
        Target target;
        int to;
    } cases[] = {
        {"swap with a box", {{16, 3}, {17, 101}}, 16, ToTile, 17},
        {"move to a free tile", {{16, 3}}, 16, ToTile, 18},
        {"merge", {{16, 3}, {17, 3}}, 16, ToTile, 17},
        {"merge into the top level", {{16, 38}, {21, 38}}, 16, ToTile, 21},
        {"merge discovering a piece", {{16, 6}, {17, 6}}, 16, ToTile, 17},
        {"swap pieces", {{16, 3}, {23, 5}}, 16, ToTile, 23},
        {"two top pieces swap", {{16, 39}, {17, 39}}, 16, ToTile, 17},
        {"back from off the board", {{16, 3}}, 16, OverLockedTile, lockedTile},
        {"remove on a deadlocked board",
         {{16, 1}, {17, 2}, {18, 3}, {21, 4}, {22, 5}, {23, 6}},
         16,
         OverRemoveButton,
         -1},
    };
    // Everything compared between the two ways of playing. A field added here joins the comparison
    // through the defaulted operator, but must also be filled in the same position in play.
    struct Outcome {
        std::map<int, int> codes;
        std::map<std::string, int> sounds;
        int merges, discovered, level, levelPoints;
        float production;
        bool removeButtonShown, highlights;
        bool operator==(const Outcome&) const = default;
    };
    // Plays one case from a fresh launch, by drag or by taps, and returns what it led to. Nothing
    // carries over from one run to the other.
    auto play = [&](const auto& c, bool byTaps) {
        if (world) Quit();
        Merge::GameData state = DoneState();
        for (const auto& [i, code] : c.before) state.Board.Tiles[static_cast<size_t>(i)] = static_cast<int16_t>(code);
        // Level 6 counts as known, so merging two level-6 pieces gives a 7 that is a discovery.
        state.HighestPieceDiscovered = 6;
        StoreState(state);
        Launch();
        // Worked out before anything is picked, while the remove button is still hidden. A locked
        // tile also has a place on the screen, though it takes no drop.
        const Engine::Vector2 to = c.target == OverRemoveButton ? RemoveButtonPlace() : TileScreen(c.to);
        if (byTaps) {
            // The second tap comes as late as the drag's release, so that the same sounds are still heard.
            Tap(TileScreen(c.from));
            Step(6);
            Tap(to);
        } else if (c.target == OverRemoveButton) {
            DragTo(c.from, to);
        } else {
            Drag(c.from, c.to);
        }
        // The values go in the order of the fields. Sounds and highlights start empty here and are
        // gathered by the two loops below.
        Outcome o{Codes(),
                  {},
                  Data().Progress.MergesDone.Progress,
                  Game::HighestPieceDiscovered(),
                  Data().Progress.Level,
                  Data().Progress.LevelProgress,
                  TheBoard().CoinsProduction(),
                  Game::UIBoard()->removeButtonObject->ActiveSelf(),
                  false};
        for (const char* clip : {"pickPiece", "placePiece", "mergePiece", "newTile", "openPopup"})
            o.sounds[clip] = TestSupport::PlayingCount(clip);
        for (int i = 0; i < 40; ++i) o.highlights |= At(i)->HighlightShown();
        // Neither way may leave a piece picked or held, even when the drop was refused.
        EXPECT_EQ(Board::SelectedTile, nullptr);
        EXPECT_EQ(Board::DraggingPiece, nullptr);
        return o;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome dragged = play(c, false);
        const Outcome tapped = play(c, true);
        // Boards and sounds are compared on their own first, so that a failure prints them; the
        // last check covers the remaining fields.
        EXPECT_EQ(tapped.codes, dragged.codes);
        EXPECT_EQ(tapped.sounds, dragged.sounds);
        EXPECT_TRUE(tapped == dragged);
    }
}

TEST_F(MergeTest, ATappedPieceStaysPickedUntilTheNextTap) {
    StoreState(DoneState({{16, 3}, {17, 3}, {18, 4}, {21, 101}}));
    Launch();
    Tap(TileScreen(16));
    EXPECT_EQ(Board::SelectedTile, At(16));
    // A tapped piece stays in its tile's order instead of rising to the drag layer: level 3 on row
    // 3 gives 303.
    EXPECT_EQ(At(16)->Piece()->spriteRenderer->SortingOrder(), 3 + 100 * At(16)->Row());
    // Only the tile with a piece of the same level lights up: 17 holds another 3, 18 holds a 4,
    // and the picked tile itself stays dark.
    EXPECT_TRUE(At(17)->HighlightShown());
    EXPECT_FALSE(At(16)->HighlightShown());
    EXPECT_FALSE(At(18)->HighlightShown());
    EXPECT_FALSE(Game::UIBoard()->removeButtonObject->ActiveSelf());
    // A tap on the picked piece puts it back.
    Tap(TileScreen(16));
    EXPECT_EQ(Board::SelectedTile, nullptr);
    // The highlight is given a moment to go before it is checked.
    Run(0.2f);
    EXPECT_FALSE(At(17)->HighlightShown());
    EXPECT_EQ(Codes(), (std::map<int, int>{{16, 3}, {17, 3}, {18, 4}, {21, 101}}));
    // With nothing picked, a tap on a box still opens it.
    Run(1.0f);
    Tap(TileScreen(21));
    EXPECT_EQ(At(21)->Piece()->Level(), 1);
}

TEST_F(MergeTest, APieceSwapsWithABoxThatIsStillFalling) {
    StoreState(DoneState({{16, 2}}));
    Launch();
    // The box is dragged over while it is still on its way down. It must change tiles as the same
    // object, stay closed until it has landed, and become openable after that.
    Merge::Box* box = TheBoard().SpawnBoxInTile(17);
    Piece* piece = At(16)->Piece();
    Drag(16, 17);
    EXPECT_EQ(At(16)->Box(), box);
    EXPECT_EQ(At(17)->Piece(), piece);
    EXPECT_FALSE(box->CanBeOpened());
    Run(1.0f);
    EXPECT_TRUE(box->CanBeOpened());
}

TEST_F(MergeTest, ADeadlockedBoardOffersTheRemoveButtonWhichDeletesThePiece) {
    // All six open tiles are taken by six different levels, so there is neither a pair to merge
    // nor a free tile.
    StoreState(DoneState({{16, 1}, {17, 2}, {18, 3}, {21, 4}, {22, 5}, {23, 6}}));
    Launch();
    ASSERT_FALSE(TheBoard().CanMerge());
    Engine::GameObject* removeButton = Game::UIBoard()->removeButtonObject;
    EXPECT_FALSE(removeButton->ActiveSelf());

    const Engine::Vector2 from = TileScreen(16);
    // The drag is done by hand so that the button can be checked between press and release: it
    // appears only once a piece is held.
    PointerDown(from);
    ASSERT_TRUE(removeButton->ActiveSelf());
    ASSERT_EQ(Engine::GameObject::Find("UIBoard/removeButtonObject"), removeButton);
    const Engine::Vector2 button = TestSupport::WidgetScreenCentre("UIBoard/removeButtonObject");
    // Eight equal moves, the last of them (8/8) ending on the button itself, so the pointer is
    // there before the release.
    for (int i = 1; i <= 8; ++i) PointerMove(from + (button - from) * (static_cast<float>(i) / 8.0f));
    EXPECT_TRUE(Game::UIBoard()->PointerOnRemoveButton());
    PointerUp(button);

    EXPECT_EQ(At(16)->Piece(), nullptr);
    EXPECT_FALSE(TheBoard().TilesFull());
    // The five pieces left still all differ, so it is the freed tile that ends the deadlock.
    EXPECT_TRUE(TheBoard().CanMerge());
    // The rates of levels 2 to 6, which add up to 96; only the level-1 piece's share is gone.
    EXPECT_FLOAT_EQ(TheBoard().CoinsProduction(), 1.6f + 4.8f + 12.0f + 25.6f + 52.0f);
    EXPECT_FALSE(removeButton->ActiveSelf());
    EXPECT_EQ(TestSupport::PlayingCount("placePiece"), 1);
}

TEST_F(MergeTest, AMergeScoresLevelsUpDiscoversOnceAndCounts) {
    // Two pairs of the same level: the first merge discovers level 3, the second makes it again
    // and must not count as a discovery.
    Merge::GameData state = DoneState({{16, 2}, {17, 2}, {18, 2}, {21, 2}});
    state.Progress.LevelProgress = 39;
    state.HighestPieceDiscovered = 2;
    StoreState(state);
    Launch();
    // A reference, so the checks further down read the numbers as they stand after each merge.
    const auto& progress = Data().Progress;
    Engine::Camera* camera = Merge::MergeCamera::Instance()->Camera();
    const float startY = camera->GetTransform()->Position().y;

    Drag(16, 17);
    EXPECT_EQ(At(17)->Piece()->Level(), 3);
    EXPECT_EQ(At(16)->Piece(), nullptr);
    // Two level-2 pieces are left at 1.6 each, plus the new level-3 piece at 4.8.
    EXPECT_FLOAT_EQ(TheBoard().CoinsProduction(), 1.6f + 1.6f + 4.8f);
    // Discovery.
    EXPECT_EQ(Game::HighestPieceDiscovered(), 3);
    EXPECT_TRUE(Active(Game::UINewPiece()));
    EXPECT_EQ(Game::UINewPiece()->CurrentPiece(), 3);
    EXPECT_EQ(progress.DiscoveredNewPieces.Progress, 1);
    // 39 + 2 points pass the 40 of level 1: level 2 with 1 point, one more tile, the popup.
    EXPECT_EQ(progress.Level, 2);
    EXPECT_EQ(progress.LevelProgress, 1);
    EXPECT_EQ(progress.ReachedLevel.Progress, 2);
    EXPECT_EQ(Game::UIBoard()->levelText->GetText(), "2");
    EXPECT_EQ(Game::UIBoard()->levelProgressText->GetText(), "1/46");
    EXPECT_TRUE(At(12)->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(TheBoard().MaxY(), 2.0f);
    EXPECT_TRUE(Active(Game::UIInfoPopup()));
    EXPECT_EQ(Game::UIInfoPopup()->headerText->GetText(), "Level Up!");
    EXPECT_EQ(TestSupport::PlayingCount("newTile"), 1);
    EXPECT_EQ(TestSupport::PlayingCount("mergePiece"), 1);
    EXPECT_EQ(progress.MergesDone.Progress, 1);
    // The risen piece floats the points it earned.
    bool pointsShown = false;
    // The text is looked for among the board's children, and only active ones count, so a hidden
    // text with the same words doesn't pass.
    for (Engine::Transform* child : TheBoard().GetTransform()->Children())
        if (auto* text = child->GetGameObject()->GetComponent<Merge::TweenedText>())
            pointsShown |= child->GetGameObject()->ActiveInHierarchy() && text->textMesh->Text() == "+2";
    EXPECT_TRUE(pointsShown);
    // The camera glides to the taller board over a second.
    Run(0.5f);
    const float midY = camera->GetTransform()->Position().y;
    // Halfway through, the camera must have left its start and not yet have arrived, each by a
    // margin of 0.05. A camera that jumps or never moves fails here.
    EXPECT_GT(midY, startY + 0.05f);
    EXPECT_LT(midY, 0.756f - 0.05f);
    // 1.1 seconds in all, just past the end of the glide.
    Run(0.6f);
    EXPECT_NEAR(camera->OrthographicSize(), 2.844f, 1e-3f);
    EXPECT_NEAR(camera->GetTransform()->Position().y, 0.756f, 1e-3f);

    // The info popup lies over the new-piece popup; both close with their OK buttons.
    TapOk(Game::UIInfoPopup()->okButton);
    Run(0.5f);
    ASSERT_FALSE(Active(Game::UIInfoPopup()));
    TapOk(Game::UINewPiece()->okButton);
    Run(0.5f);
    // Checked again after the second tap: closing the popup underneath must not bring the upper
    // one back.
    ASSERT_FALSE(Active(Game::UIInfoPopup()));
    ASSERT_FALSE(Active(Game::UINewPiece()));

    // The second 2 + 2 merge earns its two points (1 + 2 = 3) and counts as a merge, but opens no
    // popup and leaves the discovery count at 1.
    Drag(18, 21);
    EXPECT_EQ(At(21)->Piece()->Level(), 3);
    EXPECT_FALSE(Active(Game::UINewPiece()));
    EXPECT_FALSE(Active(Game::UIInfoPopup()));
    EXPECT_EQ(Game::HighestPieceDiscovered(), 3);
    EXPECT_EQ(progress.DiscoveredNewPieces.Progress, 1);
    EXPECT_EQ(progress.Level, 2);
    EXPECT_EQ(progress.LevelProgress, 3);
    EXPECT_EQ(progress.MergesDone.Progress, 2);
}

}  // namespace
