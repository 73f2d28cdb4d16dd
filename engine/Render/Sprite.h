#pragma once

#include <memory>
#include <string>

#include "engine/Math/Vector2.h"
#include "engine/Render/Texture.h"

namespace Engine {

// A picture asset: where its source lives, its size in pixels and how pixels map to world units.
// Backends rasterise it; the world and UI only refer to it.
struct Sprite {
    std::string Name;
    std::string Source;            // path of the picture, relative to the content folder
    Vector2 Size{100.0f, 100.0f};  // pixels
    float PixelsPerUnit = 100.0f;
    Vector2 Pivot{0.5f, 0.5f};
    // Set for a picture made at run time: backends draw these pixels instead of rasterising Source, which then
    // only names the picture (and must be unique to it).
    std::shared_ptr<const Texture> Pixels;

    // Size in world units.
    Vector2 WorldSize() const { return Size / PixelsPerUnit; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace Engine
