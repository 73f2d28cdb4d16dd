/*
 * Declares a box component that is reused through a pool. Init therefore has to run for each use,
 * as it overwrites the kind, the piece level and the opening flag left from the last one.
 */
#pragma once

#include <cstdint>

#include "engine/Core/Component.h"
#include "engine/Math/Vector3.h"
#include "engine/Render/SpriteRenderer.h"

namespace Ostrel::Games::Merge {

// The egg that stands on a tile until it is tapped open into a piece.
class Box : public Engine::Component {
public:
    enum class Types { NORMAL = 0, SHOP = 1, SURPRISE = 2 };

    static constexpr const char* ClassName = "Box";
    static constexpr Engine::Vector3 startFallingPosition{0.0f, 5.0f, 0.0f};

    Engine::SpriteRenderer* spriteRenderer = nullptr;

    Types Type() const { return type; }
    int16_t PieceLevel() const { return pieceLevel; }
    bool CanBeOpened() const { return canBeOpened; }

    void Init(int sortingOrder, bool animate, Types boxType, int16_t level);
    float GetOffsetY() const;
    void AnimateDespawn();
    void SetSortingOrder(int order);

private:
    Types type = Types::NORMAL;
    int16_t pieceLevel = 0;
    // Turns true at the end of the drop, or within Init when nothing is animated; AnimateDespawn
    // clears it.
    bool canBeOpened = false;
};

}  // namespace Ostrel::Games::Merge
