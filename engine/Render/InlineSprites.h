#pragma once

#include <cstddef>
#include <vector>

#include "engine/Render/Sprite.h"

namespace Engine {

// The pictures a rich-text label shows for <sprite=N>, by index.
class InlineSprites {
public:
    // False (and nothing kept) for a negative index.
    bool Set(int index, SpriteRef sprite) {
        if (index < 0) return false;
        if (static_cast<size_t>(index) >= sprites.size()) sprites.resize(static_cast<size_t>(index) + 1);
        sprites[static_cast<size_t>(index)] = std::move(sprite);
        return true;
    }
    // Null for an index that holds no picture.
    SpriteRef At(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= sprites.size()) return nullptr;
        return sprites[static_cast<size_t>(index)];
    }

private:
    std::vector<SpriteRef> sprites;
};

}  // namespace Engine
