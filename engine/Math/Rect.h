/*
 * Holds a rectangle as origin plus size and derives its edges, corners and centre on demand, so
 * nothing cached can go stale when a field changes.
 */
#pragma once

#include "engine/Math/Vector2.h"

namespace Engine {

// An axis-aligned rectangle given by its lower-left corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Size() const { return {width, height}; }
    // All four edges count as inside, so two rectangles sharing an edge both contain a point on
    // it. A negative width or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // Larger by margin on each side.
    constexpr Rect Grown(Vector2 margin) const {
        // The origin moves by one margin and the size grows by two, which keeps the centre: (0, 0,
        // 10, 10) grown by (2, 1) becomes (-2, -1, 14, 12).
        return {x - margin.x, y - margin.y, width + 2.0f * margin.x, height + 2.0f * margin.y};
    }
};

}  // namespace Engine
