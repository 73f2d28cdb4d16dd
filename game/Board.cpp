/*
 * Runs the merge board: it builds the grid, restores its contents from the saved record, and
 * carries out drops, merges, removals and new boxes. Tile order ties everything together, because
 * the unlock levels, the saved codes and the tile list share one index. A drag ends in OnPointerUp
 * and a tap in TapWithSelection, and both hand their piece to Drop, which decides the outcome. The
 * drag and selection pointers are static, so they are shared by the whole program rather than held
 * per board. Fullness, possible merges and production are cached figures, recomputed from the
 * tiles after merges and removals.
 */
#include "game/Board.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Core/Random.h"
#include "engine/Render/Camera.h"
#include "game/Box.h"
#include "game/Game.h"
#include "game/MergeCamera.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/Tile.h"
#include "game/TileCode.h"
#include "game/TutorialController.h"
#include "game/UI/Announcer.h"
#include "game/UI/UIBoard.h"
#include "ostrel/Audio/AudioManager.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;

Piece* Board::DraggingPiece = nullptr;
Tile* Board::DraggingTile = nullptr;
Tile* Board::HoveringTile = nullptr;
Tile* Board::SelectedTile = nullptr;

void Board::Awake() {
    // A new board starts a new drag state: nothing from an earlier scene may linger.
    DraggingPiece = nullptr;
    DraggingTile = nullptr;
    HoveringTile = nullptr;
    SelectedTile = nullptr;
}

// The static pointers outlive this board, so they are cleared here too; otherwise they would still
// point at its tiles and pieces.
void Board::OnDestroy() {
    DraggingPiece = nullptr;
    DraggingTile = nullptr;
    HoveringTile = nullptr;
    SelectedTile = nullptr;
}

// The order matters: SetLevel and LoadData walk the tiles that SpawnTiles made, and the last two
// calls read the contents LoadData restored. Only a pointer to boardData is kept, so the record
// must outlive the board.
void Board::Init(BoardData& boardData, int level) {
    data = &boardData;
    SpawnTiles(MaxRows, MaxCols);
    SetLevel(level);
    LoadData();
    UpdateCoinsProduction();
    CheckTilesFull();
}

// Fills the list row by row, so with five columns row 1, column 2 gets index 7.
void Board::SpawnTiles(int rows, int cols) {
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            Tile* tile = Game::Templates().Tile().Instantiate(GetTransform());
            if (!tile) continue;
            tile->Init(row, col);
            // Positions are centred on the board's origin: row 0, column 0 lands at x = -2, y =
            // 3.5.
            tile->GetTransform()->SetLocalPosition({TileX(col), TileY(row), 0.0f});
            tiles.push_back(tile);
        }
    }
}

void Board::SetLevel(int level) {
    // The bounds grow outward from the origin over the shown tiles only. With all 40 shown they
    // reach from -2.5 to 2.5 across and from -4 to 4 up.
    minX = maxX = minY = maxY = 0.0f;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const bool shown = level >= Game::EconomyDefs().level.tilesUnlockLevel[i];
        tiles[i]->GetGameObject()->SetActive(shown);
        if (!shown) continue;
        const Engine::Vector3 p = tiles[i]->GetTransform()->LocalPosition();
        minX = std::min(minX, p.x - tileSpacingHalf);
        maxX = std::max(maxX, p.x + tileSpacingHalf);
        minY = std::min(minY, p.y - tileSpacingHalf);
        maxY = std::max(maxY, p.y + tileSpacingHalf);
    }
}

// Collects the shown empty tiles and picks one by index; null means there is none. The scratch
// list is a member so that its capacity is reused between calls.
Tile* Board::GetRandomEmptyTile() const {
    scratch.clear();
    for (Tile* tile : tiles)
        if (tile->GetGameObject()->ActiveSelf() && tile->IsEmpty()) scratch.push_back(tile);
    if (scratch.empty()) return nullptr;
    return scratch[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(scratch.size())))];
}

Box* Board::SpawnBoxInTile(int tile) {
    Tile* target = GetTile(tile);
    if (!target) return nullptr;
    target->SpawnBox(true, Box::Types::NORMAL, 1);
    return target->Box();
}

// The surprise chance is rolled only once the player has discovered a high enough piece. With no
// empty tile the box is simply not placed.
void Board::SpawnBoxInRandomEmptyTile(bool animate) {
    const int highest = Game::HighestPieceDiscovered();
    Box::Types type = Box::Types::NORMAL;
    int16_t level = 1;
    const EconomyDefs::BoxDefs& boxes = Game::EconomyDefs().boxes;
    if (highest >= boxes.surpriseFromPiece && Engine::Random::Range(0.0f, 1.0f) <= boxes.surpriseChance) {
        type = Box::Types::SURPRISE;
        level = static_cast<int16_t>(Engine::Random::Range(2, Game::HighestPieceInSurpriseBox() + 1));
    }
    if (Tile* tile = GetRandomEmptyTile()) tile->SpawnBox(animate, type, level);
}

void Board::SpawnShopBoxInRandomEmptyTile(bool animate, int16_t pieceLevel) {
    if (Tile* tile = GetRandomEmptyTile()) tile->SpawnBox(animate, Box::Types::SHOP, pieceLevel);
}

void Board::AddOfflineBoxes(double offlineSeconds) {
    // Only whole boxes count: 25 seconds at 0.1 boxes a second give 2.
    const double n = std::floor(offlineSeconds * static_cast<double>(Game::EconomyDefs().offline.boxesPerSecond));
    // Written as a negation so that NaN is turned away along with anything below one box.
    if (!(n >= 1.0)) return;
    // Each drop fills a tile, so more drops than tiles can never land (a long absence stays cheap).
    const double drops = std::min(n, static_cast<double>(tiles.size()));
    for (double dropped = 0; dropped < drops; dropped += 1) {
        if (tilesFull) return;
        SpawnBoxInRandomEmptyTile(false);
    }
}

// The source piece must go before CheckTilesFull, so that the tile it frees counts as empty, and
// the target must already have its new level when production is summed.
void Board::MergePieces(Tile* from, Tile* to) {
    to->Piece()->IncreaseLevel();
    Announcer::Merged(to->Piece()->Level());
    from->DespawnPiece();
    CheckTilesFull();
    UpdateCoinsProduction();
    Game::Progress().OnNewPiece(to->Piece()->Level());
    AudioManager::PlaySFX(Game::Sounds().MergePiece());
    Game::Buzz();
    Game::Tutorial().OnMergePieces();
    Game::Progress().OnMergeDone();
    Game::MarkDirty();
}

void Board::RemovePiece(Tile* tile) {
    tile->DespawnPiece();
    CheckTilesFull();
    UpdateCoinsProduction();
    AudioManager::PlaySFX(Game::Sounds().PlacePiece());
    Game::MarkDirty();
}

// Counts only tiles that hold a piece; a negative pos, or one past the last piece, gives null.
Piece* Board::GetPiece(int pos) const {
    int seen = 0;
    for (Tile* tile : tiles) {
        if (!tile->Piece()) continue;
        if (seen == pos) return tile->Piece();
        ++seen;
    }
    return nullptr;
}

Tile* Board::GetFirstTileWithBox() const {
    for (Tile* tile : tiles)
        if (tile->Box()) return tile;
    return nullptr;
}

Tile* Board::GetTile(int i) const {
    if (i < 0 || i >= static_cast<int>(tiles.size())) return nullptr;
    return tiles[static_cast<size_t>(i)];
}

// Each early return leaves canMerge true: for an empty tile, for a box, or for a second piece of a
// mergeable level. Levels 3, 5, 3 stop at the last one, as bit 3 is already set. Only a full board
// of pieces with no such pair reaches the end.
void Board::CheckTilesFull() {
    tilesFull = false;
    canMerge = true;
    for (Tile* tile : tiles)
        if (tile->GetGameObject()->ActiveSelf() && tile->IsEmpty()) return;
    tilesFull = true;
    std::bitset<128> levels;
    for (Tile* tile : tiles) {
        if (!tile->GetGameObject()->ActiveSelf()) continue;
        if (tile->IsEmpty() || tile->Box()) return;
        const int level = tile->Piece()->Level();
        // Levels outside the table cannot be merged; they only fill the board.
        if (level >= 0 && level <= Piece::HighestMergeableLevel && levels.test(static_cast<size_t>(level))) return;
        if (level >= 0 && level < 128) levels.set(static_cast<size_t>(level));
    }
    canMerge = false;
}

// Sums afresh from zero instead of adjusting the old figure, so no error builds up over many
// merges.
void Board::UpdateCoinsProduction() {
    coinsProduction = 0.0f;
    for (Tile* tile : tiles)
        if (tile->Piece()) coinsProduction += tile->Piece()->CoinsProduction();
    if (Merge::UIBoard* hud = Game::UIBoard()) hud->SetMoneyProduction(coinsProduction);
}

void Board::LoadData() {
    // Stops at the shorter of the two lists, so a record with fewer entries leaves the remaining
    // tiles empty.
    for (size_t i = 0; i < tiles.size() && i < data->Tiles.size(); ++i) {
        const TileCode code{data->Tiles[i]};
        Tile* tile = tiles[i];
        if (code.IsPiece()) {
            Piece* piece = Game::PoolPieces().Spawn();
            if (!piece) continue;
            piece->SetLevel(static_cast<int16_t>(code.Level()));
            tile->AddPiece(piece);
            // A random start within the interval keeps restored pieces from all running in step.
            piece->SetCoinProductionTimer(Engine::Random::Range(0.0f, Game::EconomyDefs().pieces.productionInterval));
        } else if (code.IsBox()) {
            tile->SpawnBox(false, static_cast<Box::Types>(code.BoxType()), static_cast<int16_t>(code.Level()));
        }
    }
}

// Writes into the record given to Init, using the same codes LoadData reads; an empty tile gets
// the default code.
void Board::SaveData() {
    for (size_t i = 0; i < tiles.size() && i < data->Tiles.size(); ++i) {
        Tile* tile = tiles[i];
        TileCode code;
        if (tile->Piece()) {
            code = TileCode::Piece(tile->Piece()->Level());
        } else if (Box* box = tile->Box()) {
            code = TileCode::Box(static_cast<int>(box->Type()), box->PieceLevel());
        }
        data->Tiles[i] = code.value;
    }
}

bool Board::HighlightTiles(int16_t pieceLevel) {
    if (pieceLevel > Piece::HighestMergeableLevel) return false;
    bool any = false;
    for (Tile* tile : tiles) {
        Piece* piece = tile->Piece();
        // The piece being moved is skipped, whether dragged or selected, so it is never shown as
        // its own match.
        if (piece && piece != DraggingPiece && tile != SelectedTile && piece->Level() == pieceLevel) {
            tile->ShowHighlight();
            any = true;
        }
    }
    return any;
}

void Board::RefreshLevelNumbers() {
    for (Tile* tile : tiles)
        if (Merge::Piece* piece = tile->Piece()) piece->RefreshLevelNumber();
    if (DraggingPiece) DraggingPiece->RefreshLevelNumber();
}

void Board::HideTilesHighlights() {
    for (Tile* tile : tiles) tile->HideHighlight();
}

void Board::Update() {
    // A press that reached neither a tile nor the remove button was a tap off the board.
    if (SelectedTile && Engine::Input::GetMouseButtonDown()) ClearSelection();
    if (!DraggingPiece) return;
    MergeCamera* fitter = MergeCamera::Instance();
    if (!fitter || !fitter->Camera()) return;
    const Engine::Vector2 pointer = Engine::Input::MousePosition();
    const Engine::Vector3 world = fitter->Camera()->ScreenToWorldPoint({pointer.x, pointer.y, 0.0f});
    Engine::Transform* t = DraggingPiece->GetTransform();
    const Engine::Vector3 current = t->Position();
    // Only x and y follow the pointer; the piece keeps its own z.
    t->SetPosition({world.x, world.y, current.z});
}

void Board::OnPointerUp() {
    Piece* p = DraggingPiece;
    Tile* d = DraggingTile;
    Tile* h = HoveringTile;
    if (!p || !d) return;
    // The drag ends before the outcome is worked out; the local copies carry the piece and tiles
    // on.
    DraggingPiece = nullptr;
    DraggingTile = nullptr;
    if (h == d && !Game::UIBoard()->PointerOnRemoveButton()) {
        // Released where it was pressed: the piece stays picked for a tap on the tile it goes to.
        d->AddPiece(p);
        SelectedTile = d;
        return;
    }
    Drop(p, d, h);
}

// The branch order is a rule: boxes and empty tiles are handled first, so h surely holds a piece
// when its level is read. Equal pieces above the highest mergeable level fall through to the swap.
void Board::Drop(Piece* p, Tile* d, Tile* h) {
    if (h && h != d && h->Box()) {
        d->AddPiece(nullptr);
        // The box is handed to d before h lets go of it, since h is where it is read from.
        d->AddBox(h->Box());
        h->AddBox(nullptr);
        h->AddPiece(p);
        AudioManager::PlaySFX(Game::Sounds().PlacePiece());
    } else if (h && h != d && h->IsEmpty()) {
        h->AddPiece(p);
        d->AddPiece(nullptr);
        AudioManager::PlaySFX(Game::Sounds().PlacePiece());
    } else if (h && h != d && h->Piece()->Level() == p->Level() && p->Level() <= Piece::HighestMergeableLevel) {
        Game::Board()->MergePieces(d, h);
    } else if (h && h != d) {
        // The other piece moves to d first, because the next line replaces what h holds.
        d->AddPiece(h->Piece());
        h->AddPiece(p);
        AudioManager::PlaySFX(Game::Sounds().PlacePiece());
    } else if (Game::UIBoard()->PointerOnRemoveButton()) {
        Game::Board()->RemovePiece(d);
    } else {
        d->AddPiece(p);
        AudioManager::PlaySFX(Game::Sounds().PlacePiece());
    }
    // A drop on another tile moved something; a piece put back changed nothing (a removal marks itself).
    if (h && h != d) Game::MarkDirty();
}

void Board::Select(Tile* tile) {
    if (!tile || !tile->Piece() || DraggingPiece) return;
    // Clears the highlights and button of an earlier selection. SelectedTile must then be set
    // before HighlightTiles, which uses it to leave this tile out.
    Deselect();
    SelectedTile = tile;
    HighlightTiles(tile->Piece()->Level());
    if (!CanMerge()) Game::UIBoard()->ShowRemoveButton();
    AudioManager::PlaySFX(Game::Sounds().PickPiece());
}

void Board::Deselect() {
    SelectedTile = nullptr;
    HideTilesHighlights();
    Game::UIBoard()->HideRemoveButton();
}

void Board::TapWithSelection(Tile* tile) {
    Tile* d = SelectedTile;
    if (!d) return;
    // Deselect sets SelectedTile to null, so the tile was copied beforehand.
    Deselect();
    Piece* p = d->Piece();
    if (!p) return;
    Drop(p, d, tile);
}

void Board::ClearSelection() {
    // Passing the tile as its own target rules out the move, merge and swap branches of Drop.
    if (SelectedTile) TapWithSelection(SelectedTile);
}

void Board::RemoveSelected() {
    Tile* d = SelectedTile;
    if (!d || !d->Piece()) return;
    Deselect();
    RemovePiece(d);
}

}  // namespace Ostrel::Games::Merge
