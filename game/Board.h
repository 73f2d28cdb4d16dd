#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Core/Component.h"
#include "game/Definitions/EconomyDefs.h"
#include "game/GameData.h"

namespace Ostrel::Games::Merge {

class Box;
class Piece;
class Tile;

// The 8 x 5 grid of tiles: layout and unlocking, saving and restoring the contents, dropping boxes,
// merging and removing pieces, and three board-wide figures (fullness, merge possible, production).
class Board : public Engine::Component {
public:
    static constexpr int MaxRows = 8;
    static constexpr int MaxCols = 5;
    static constexpr float tileSpacing = 1.0f;
    static constexpr float tileSpacingHalf = 0.5f;
    // The player level at which each tile opens, row-major from the top row: the shipped economy's table
    // (EconomyDefs), for code that runs without a game; the board reads the game's.
    static constexpr std::array<int, 40> tilesUnlockLevel = EconomyDefs::LevelDefs{}.tilesUnlockLevel;

    // The drag state (one pointer).
    static Piece* DraggingPiece;
    static Tile* DraggingTile;
    static Tile* HoveringTile;
    // The piece picked by a tap (or the keyboard) and waiting for the tile it goes to: the tile it stands on.
    static Tile* SelectedTile;

    bool TilesFull() const { return tilesFull; }
    bool CanMerge() const { return canMerge; }
    float CoinsProduction() const { return coinsProduction; }
    float MinX() const { return minX; }
    float MaxX() const { return maxX; }
    float MinY() const { return minY; }
    float MaxY() const { return maxY; }

    void Init(BoardData& boardData, int level);
    void SetLevel(int level);
    Box* SpawnBoxInTile(int tile);
    void SpawnBoxInRandomEmptyTile(bool animate);
    void SpawnShopBoxInRandomEmptyTile(bool animate, int16_t pieceLevel);
    void AddOfflineBoxes(double offlineSeconds);
    void MergePieces(Tile* from, Tile* to);
    void RemovePiece(Tile* tile);
    // The piece of the pos-th tile that holds a piece, in tile order.
    Piece* GetPiece(int pos) const;
    Tile* GetFirstTileWithBox() const;
    int GetTilesCount() const { return static_cast<int>(tiles.size()); }
    Tile* GetTile(int i) const;
    void CheckTilesFull();
    void UpdateCoinsProduction();
    void SaveData();
    bool HighlightTiles(int16_t pieceLevel);
    void HideTilesHighlights();
    // Every piece's level number shown or hidden as the settings now say.
    void RefreshLevelNumbers();
    // The drop logic of a release.
    static void OnPointerUp();
    // Picks the tile's piece as a press does, without lifting it: its equals light up, and the remove button
    // shows when nothing can merge.
    void Select(Tile* tile);
    // What a tap on a tile does while a piece is selected: on another tile, what releasing the dragged piece
    // over it does; on its own tile, the piece is put back.
    void TapWithSelection(Tile* tile);
    // Puts the selected piece back (a tap off the board).
    void ClearSelection();
    // The remove button's tap: the selected piece goes.
    void RemoveSelected();

    // Where tile (row, col) sits on the board.
    static float TileX(int col) { return (static_cast<float>(col) - (MaxCols - 1) / 2.0f) * tileSpacing; }
    static float TileY(int row) { return ((MaxRows - 1) / 2.0f - static_cast<float>(row)) * tileSpacing; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SpawnTiles(int rows, int cols);
    Tile* GetRandomEmptyTile() const;
    static void Drop(Piece* p, Tile* d, Tile* h);
    void Deselect();
    void LoadData();

    std::vector<Tile*> tiles;
    BoardData* data = nullptr;
    bool tilesFull = false;
    bool canMerge = true;
    float coinsProduction = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    mutable std::vector<Tile*> scratch;
};

}  // namespace Ostrel::Games::Merge
