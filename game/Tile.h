#pragma once

#include <cstdint>
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/PointerEvents.h"
#include "game/Box.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

class Piece;

// One cell of the board: a floor, a merge highlight, and at most one piece or one box.
// It also takes the pointer events of its square (the drag and merge logic).
class Tile : public Engine::Component,
             public Engine::IPointerEnterHandler,
             public Engine::IPointerExitHandler,
             public Engine::IPointerDownHandler,
             public Engine::IPointerUpHandler {
public:
    static constexpr const char* ClassName = "Tile";

    Engine::SpriteRenderer* spriteRenderer = nullptr;
    Engine::SpriteRenderer* highlightSpriteRenderer = nullptr;

    Merge::Piece* Piece() const { return piece; }
    Merge::Box* Box() const { return box; }
    int Row() const { return row; }
    int Col() const { return col; }

    // The drawing order of a piece of that level standing on a tile of that row: the level over the row's
    // hundreds, but never down among the floors (orders 0 to 15), so that a piece always shows.
    static int PieceSortingOrder(int tileRow, int level);

    void Init(int tileRow, int tileCol);
    void AddPiece(Merge::Piece* newPiece);
    void SpawnPiece(int16_t level);
    void DespawnPiece();
    void SpawnBox(bool animate, Box::Types type, int16_t pieceLevel);
    void AddBox(Merge::Box* newBox);
    void DespawnBox();
    bool IsEmpty() const { return !piece && !box; }
    void ShowHighlight();
    void HideHighlight();
    bool HighlightShown() const;
    // Opens the box into a piece of that level (also the surprise popup's close action).
    void OpenBox(int16_t pieceLevel);
    // A tap on its box: opens it (a surprise box through the roulette) once it has landed.
    void TapBox();

    void OnPointerEnter(const Engine::PointerEventData& eventData) override;
    void OnPointerExit(const Engine::PointerEventData& eventData) override;
    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

private:
    Merge::Piece* piece = nullptr;
    Merge::Box* box = nullptr;
    int row = 0;
    int col = 0;
    std::shared_ptr<Ostrel::Tweening::Tween> highlightTween;
};

}  // namespace Ostrel::Games::Merge
