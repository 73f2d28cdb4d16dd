/*
 * Turns a draw command into something that can be compared between frames. Add stores the command,
 * then derives its pixel bounds and a hash from its fields and from the vertices and indices it
 * points into, so those must already be in the recording. Same compares the hashes first and goes
 * on to the fields and geometry only when they agree, so a hash collision cannot pass two
 * different drawings as equal.
 */
#include "engine/Backends/Sdl/DrawCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace Engine {

namespace {
// Shifting the running hash into the sum makes the result depend on order, so swapping two values
// normally gives a different hash.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
// Takes the raw bit pattern, so 0.0 and -0.0 hash differently although they compare equal; Same
// then reports such commands as different.
uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
uint64_t Rgba(SDL_Color c) {
    return (uint64_t{c.r} << 24) | (uint64_t{c.g} << 16) | (uint64_t{c.b} << 8) | c.a;
}
bool SameFRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
}  // namespace

DrawCommand& DrawRecording::Add(const DrawCommand& command) {
    // The returned reference points into the vector, so a later Add may invalidate it.
    DrawCommand& c = Commands.emplace_back(command);
    // Bounds a pixel wider than the drawing on every side, so that rounding inside SDL stays within.
    float x0, y0, x1, y1;
    if (c.Kind == DrawCommand::Kind::Geometry) {
        // With no vertices these inverted extremes remain, and the size below is clamped to zero.
        x0 = y0 = std::numeric_limits<float>::max();
        x1 = y1 = std::numeric_limits<float>::lowest();
        for (uint32_t i = 0; i < c.VertexCount; ++i) {
            const SDL_FPoint& p = Vertices[c.FirstVertex + i].position;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    } else if (c.Kind == DrawCommand::Kind::Turned) {
        // The turned rectangle's box, and a pixel more for SDL's rounding of the turned picture's size.
        const double a = c.Angle * std::numbers::pi / 180.0;
        // A 100 by 20 rectangle at 90 degrees has cs 0 and sn 1, giving half extents of 11 and 51
        // with the extra pixel.
        const float cs = static_cast<float>(std::fabs(std::cos(a))), sn = static_cast<float>(std::fabs(std::sin(a)));
        const float hw = (c.FDst.w * cs + c.FDst.h * sn) * 0.5f + 1.0f,
                    hh = (c.FDst.w * sn + c.FDst.h * cs) * 0.5f + 1.0f;
        const float cx = c.FDst.x + c.FDst.w * 0.5f, cy = c.FDst.y + c.FDst.h * 0.5f;
        x0 = cx - hw;
        y0 = cy - hh;
        x1 = cx + hw;
        y1 = cy + hh;
    } else if (c.Exact) {
        x0 = static_cast<float>(c.Dst.x);
        y0 = static_cast<float>(c.Dst.y);
        x1 = static_cast<float>(c.Dst.x + c.Dst.w);
        y1 = static_cast<float>(c.Dst.y + c.Dst.h);
    } else {
        // A negative width or height puts the far edge first, hence the min and max.
        x0 = std::min(c.FDst.x, c.FDst.x + c.FDst.w);
        y0 = std::min(c.FDst.y, c.FDst.y + c.FDst.h);
        x1 = std::max(c.FDst.x, c.FDst.x + c.FDst.w);
        y1 = std::max(c.FDst.y, c.FDst.y + c.FDst.h);
    }
    // Clamped before the cast because converting a float beyond int's range is undefined; the
    // limit also keeps the subtractions below from overflowing.
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e7f, 1.0e7f)); };
    // An x span of 10.25 to 15.25 becomes 9 to 17, a width of 8.
    const int bx0 = clampInt(std::floor(x0)) - 1, by0 = clampInt(std::floor(y0)) - 1;
    const int bx1 = clampInt(std::ceil(x1)) + 1, by1 = clampInt(std::ceil(y1)) + 1;
    c.Bounds = {bx0, by0, std::max(0, bx1 - bx0), std::max(0, by1 - by0)};

    uint64_t h = Mix(static_cast<uint64_t>(c.Kind), c.Exact);
    h = Mix(h, c.Blend);
    h = Mix(h, Rgba(c.Colour));
    h = Mix(h, c.Serial ? c.Serial : reinterpret_cast<uintptr_t>(c.Texture));
    // Going through uint32_t stops a negative coordinate's sign bits from spilling into the upper
    // half.
    h = Mix(h, (uint64_t(uint32_t(c.Src.x)) << 32) | uint32_t(c.Src.y));
    h = Mix(h, (uint64_t(uint32_t(c.Src.w)) << 32) | uint32_t(c.Src.h));
    h = Mix(h, (uint64_t(uint32_t(c.Dst.x)) << 32) | uint32_t(c.Dst.y));
    h = Mix(h, (uint64_t(uint32_t(c.Dst.w)) << 32) | uint32_t(c.Dst.h));
    h = Mix(h, (Bits(c.FDst.x) << 32) | Bits(c.FDst.y));
    h = Mix(h, (Bits(c.FDst.w) << 32) | Bits(c.FDst.h));
    uint64_t angle = 0;
    std::memcpy(&angle, &c.Angle, sizeof angle);
    h = Mix(h, angle ^ static_cast<uint64_t>(c.Flip));
    // Hashes the vertex contents but not FirstVertex, so the same shape stored at another offset
    // still matches.
    for (uint32_t i = 0; i < c.VertexCount; ++i) {
        const SDL_Vertex& v = Vertices[c.FirstVertex + i];
        h = Mix(h, (Bits(v.position.x) << 32) | Bits(v.position.y));
        h = Mix(h, (Bits(v.tex_coord.x) << 32) | Bits(v.tex_coord.y));
        h = Mix(h, Rgba(v.color));
    }
    for (uint32_t i = 0; i < c.IndexCount; ++i) h = Mix(h, static_cast<uint32_t>(Indices[c.FirstIndex + i]));
    c.Hash = h;
    return c;
}

bool DrawRecording::Same(const DrawCommand& x, const DrawRecording& other, const DrawCommand& y) const {
    // A texture without a serial cannot be told from a later one at its address: never the same.
    if (x.Hash != y.Hash || x.Kind != y.Kind || x.Exact != y.Exact || x.Blend != y.Blend ||
        Rgba(x.Colour) != Rgba(y.Colour) || x.Texture != y.Texture || x.Serial != y.Serial ||
        (x.Serial == 0 && x.Texture) || !PixelRects::Same(x.Src, y.Src) || !PixelRects::Same(x.Dst, y.Dst) ||
        !SameFRect(x.FDst, y.FDst) || x.Angle != y.Angle || x.Flip != y.Flip || x.VertexCount != y.VertexCount ||
        x.IndexCount != y.IndexCount)
        return false;
    // The counts were found equal above, so one bound serves both recordings, each read from its
    // own offset.
    for (uint32_t i = 0; i < x.VertexCount; ++i) {
        const SDL_Vertex& u = Vertices[x.FirstVertex + i];
        const SDL_Vertex& v = other.Vertices[y.FirstVertex + i];
        if (u.position.x != v.position.x || u.position.y != v.position.y || u.tex_coord.x != v.tex_coord.x ||
            u.tex_coord.y != v.tex_coord.y || Rgba(u.color) != Rgba(v.color))
            return false;
    }
    for (uint32_t i = 0; i < x.IndexCount; ++i)
        if (Indices[x.FirstIndex + i] != other.Indices[y.FirstIndex + i]) return false;
    return true;
}

}  // namespace Engine
