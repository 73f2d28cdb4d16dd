/*
 * Runs one board cell: it takes pieces and boxes from the pools, holds one of them at a time, and
 * turns pointer events into board actions. The row set by Init feeds the drawing orders, so Init
 * has to come before pieces or boxes are placed. A press on a piece records the drag in static
 * fields of Board, while a press on a box leads through TapBox to OpenBox, which swaps the box for
 * a piece. The spawn methods refuse an occupied tile, whereas AddPiece and AddBox overwrite their
 * slot without asking.
 */
#include "game/Tile.h"

#include <algorithm>
#include <string>

#include "engine/Core/GameObject.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/TutorialController.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UISurpriseBox.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Extensions/SpriteExtensions.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;
using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

namespace {
// The highest floor order: the even tile of the last row.
constexpr int highestFloorOrder = 2 * (8 - 1) + 1;
}  // namespace

// Row 2 with level 5 gives 205. Row 0 with level 3 would give 3, among the floors, so it is raised
// to 16; in row 0 the levels up to 16 therefore share one order.
int Tile::PieceSortingOrder(int tileRow, int level) {
    return std::max(level + 100 * tileRow, highestFloorOrder + 1);
}

// Even tiles take the odd order of their row: row 7 gives 15 for an even tile and 14 for the other
// kind. The highlight starts inactive with alpha 0, so its first showing fades in from nothing.
void Tile::Init(int tileRow, int tileCol) {
    row = tileRow;
    col = tileCol;
    const bool even = (row + col) % 2 == 0;
    if (spriteRenderer) {
        spriteRenderer->SetSprite(even ? Game::Sprites().TileA() : Game::Sprites().TileB());
        spriteRenderer->SetSortingOrder(even ? 2 * row + 1 : 2 * row);
    }
    GetGameObject()->SetName("Tile_" + std::to_string(col) + "_" + std::to_string(row));
    if (highlightSpriteRenderer) {
        highlightSpriteRenderer->GetGameObject()->SetActive(false);
        Ostrel::Extensions::SpriteExtensions::SetAlpha(highlightSpriteRenderer, 0.0f);
    }
}

// Null empties the slot. A piece already held is just forgotten, not returned to the pool, so the
// caller must have dealt with it. A level outside the sprite list gets offset 0 instead of reading
// past its end.
void Tile::AddPiece(Merge::Piece* newPiece) {
    piece = newPiece;
    if (!piece) return;
    piece->GetTransform()->SetParent(GetTransform(), false);
    const auto& pieces = Game::Sprites().Pieces();
    const int level = piece->Level();
    const float offset =
        level >= 0 && static_cast<size_t>(level) < pieces.size() ? pieces[static_cast<size_t>(level)].OffsetY : 0.0f;
    piece->GetTransform()->SetLocalPosition({0.0f, offset, 0.0f});
    piece->SetSortingOrder(PieceSortingOrder(row, level));
}

// An occupied tile or a pool that yields nothing ends the call before the board or the progress
// hears of it. The board checks run once the tile holds the piece and its level is set.
void Tile::SpawnPiece(int16_t level) {
    if (!IsEmpty()) return;
    Merge::Piece* made = Game::PoolPieces().Spawn();
    if (!made) return;
    AddPiece(made);
    made->AnimateSpawn();
    made->SetLevel(level);
    Game::Board()->CheckTilesFull();
    Game::Board()->UpdateCoinsProduction();
    Game::Progress().OnNewPiece(level);
}

void Tile::DespawnPiece() {
    if (!piece) return;
    Game::PoolPieces().Despawn(piece);
    piece = nullptr;
}

// Order 100 * row + 50 puts a box in the middle of its row's hundred: in row 2 it is 250, below
// the 300 where row 3 begins.
void Tile::SpawnBox(bool animate, Box::Types type, int16_t pieceLevel) {
    if (!IsEmpty()) return;
    Merge::Box* made = Game::PoolBoxes().Spawn();
    if (!made) return;
    box = made;
    box->GetTransform()->SetParent(GetTransform(), false);
    box->Init(100 * row + 50, animate, type, pieceLevel);
    Game::Board()->CheckTilesFull();
}

// Takes a box that already exists, without the emptiness test or the full-board check of SpawnBox.
// Null empties the slot.
void Tile::AddBox(Merge::Box* newBox) {
    box = newBox;
    if (!box) return;
    box->GetTransform()->SetParent(GetTransform(), false);
    box->GetTransform()->SetLocalPosition({0.0f, box->GetOffsetY(), 0.0f});
    box->SetSortingOrder(100 * row + 50);
}

void Tile::DespawnBox() {
    if (!box) return;
    box->AnimateDespawn();
    // The slot is freed without waiting for the animation to end, so the tile can be filled again
    // at once.
    box = nullptr;
}

// Goes by the active flag, not the alpha, so it stays true during a fade-out until the completion
// switches the object off.
bool Tile::HighlightShown() const {
    return highlightSpriteRenderer && highlightSpriteRenderer->GetGameObject()->ActiveSelf();
}

void Tile::ShowHighlight() {
    if (!highlightSpriteRenderer) return;
    // A fade-out still running must be stopped here, or its completion would later deactivate the
    // highlight just shown.
    if (highlightTween) highlightTween->Kill(false);
    highlightSpriteRenderer->SetSprite(Game::Settings().LevelNumbers ? Game::Sprites().highlightMarked
                                                                     : Game::Sprites().highlight);
    highlightSpriteRenderer->GetGameObject()->SetActive(true);
    highlightTween = OstrelTween::TweenAlpha(highlightSpriteRenderer, 1.0f, 0.1f)->SetEasing(EasingType::OutQuad);
}

// Does nothing on a hidden highlight. The object is deactivated at the end of the fade, as doing
// it at once would cut the fade short.
void Tile::HideHighlight() {
    if (!HighlightShown()) return;
    if (highlightTween) highlightTween->Kill(false);
    Engine::GameObject* highlight = highlightSpriteRenderer->GetGameObject();
    highlightTween = OstrelTween::TweenAlpha(highlightSpriteRenderer, 0.0f, 0.1f)
                         ->SetEasing(EasingType::OutQuad)
                         ->OnComplete([highlight] { highlight->SetActive(false); });
}

// The null test makes a late call from the roulette harmless if the box is already gone.
void Tile::OpenBox(int16_t pieceLevel) {
    if (!box) return;
    Game::Progress().OnOpenBox();
    if (box->Type() == Box::Types::SURPRISE) Game::Progress().OnOpenMysteryBox();
    box->AnimateDespawn();
    // Must be cleared before SpawnPiece, which refuses a tile that is not empty.
    box = nullptr;
    SpawnPiece(pieceLevel);
    // Comes after the spawn because the tutorial's second box step looks up the pieces on the
    // board to point at them.
    Game::Tutorial().OnBoxOpened();
    Game::MarkDirty();
}

void Tile::OnPointerEnter(const Engine::PointerEventData&) {
    Board::HoveringTile = this;
}

// Clears the field whichever tile it names, so on a move between tiles the old one's exit has to
// arrive before the new one's enter.
void Tile::OnPointerExit(const Engine::PointerEventData&) {
    Board::HoveringTile = nullptr;
}

// A waiting selection takes the press first, even over a tile with a piece or a box. Otherwise a
// piece starts a drag unless one is under way, and what remains is tried as a tap on a box.
void Tile::OnPointerDown(const Engine::PointerEventData&) {
    if (Board::SelectedTile) {
        Game::Board()->TapWithSelection(this);
    } else if (!Board::DraggingPiece && piece) {
        Board::DraggingTile = this;
        Board::DraggingPiece = piece;
        // Lifts the dragged piece over the whole board: boxes in the last row, row 7, draw at 750.
        piece->SetSortingOrder(1000);
        Game::Board()->HighlightTiles(piece->Level());
        if (!Game::Board()->CanMerge()) Game::UIBoard()->ShowRemoveButton();
        AudioManager::PlaySFX(Game::Sounds().PickPiece());
    } else {
        TapBox();
    }
}

// A surprise box stays on the tile until the roulette calls back with the final level, which may
// differ from the one inside. The callback holds this tile, so the tile must outlive the popup.
void Tile::TapBox() {
    if (!box || !box->CanBeOpened()) return;
    AudioManager::PlaySFX(Game::Sounds().OpenBox());
    if (box->Type() == Box::Types::SURPRISE) {
        // The roulette opens the box with the final level when it closes.
        Game::UISurpriseBox()->Show(box->PieceLevel(), [this](int16_t level) { OpenBox(level); });
    } else {
        OpenBox(box->PieceLevel());
    }
}

void Tile::OnPointerUp(const Engine::PointerEventData&) {
    // Runs first because the test below reads the selection as it stands after the release. With a
    // tile selected, the highlights and the remove button stay up for the next press.
    Board::OnPointerUp();
    if (Board::SelectedTile) return;
    Game::Board()->HideTilesHighlights();
    Game::UIBoard()->HideRemoveButton();
}

}  // namespace Ostrel::Games::Merge
