#pragma once

#include "engine/Core/Component.h"
#include "engine/Math/Color.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Sprite.h"

namespace Engine {

// Draws a sprite in the world, tinted by a colour, in sorting order (higher in front).
class SpriteRenderer : public Component {
public:
    SpriteRenderer() { AddKind(SpriteRendererKind); }
    SpriteRef GetSprite() const { return sprite; }
    void SetSprite(SpriteRef value) { sprite = std::move(value); }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

private:
    SpriteRef sprite;
    Color color{};
    int sortingOrder = 0;
};

}  // namespace Engine
