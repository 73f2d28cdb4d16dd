/*
 * Checks how a DrawRecording measures and compares drawings, on commands filled in by hand and
 * with no renderer. Add stores a command and hands it back with its Bounds worked out; Same
 * compares a command of one recording with one of another. Geometry commands carry only counts,
 * their points being in the recording's own Vertices and Indices, so those lists are filled before
 * Add is called.
 */
#include <gtest/gtest.h>

#include "engine/Backends/Sdl/DrawCommands.h"

namespace {

using Engine::DrawCommand;
using Engine::DrawRecording;

// Only an address to tell textures apart, not to be read through: n = 1 gives 64. An n of 0 would
// give a null pointer.
SDL_Texture* FakeTexture(uintptr_t n) {
    return reinterpret_cast<SDL_Texture*>(n * 64);
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

DrawCommand Fill(SDL_FRect at, SDL_Color colour = {255, 0, 0, 255}) {
    DrawCommand c;
    c.Kind = DrawCommand::Kind::Fill;
    c.Colour = colour;
    c.FDst = at;
    return c;
}

TEST(DrawCommandsTest, BoundsHoldTheDrawingAndAPixelMoreOnEverySide) {
    DrawCommand exact;
    exact.Kind = DrawCommand::Kind::Copy;
    exact.Exact = true;
    exact.Dst = {10, 20, 30, 40};
    DrawCommand turned;
    turned.Kind = DrawCommand::Kind::Turned;
    turned.FDst = {0.0f, 0.0f, 20.0f, 10.0f};
    turned.Angle = 90.0;  // stands 10 wide and 20 high about (10, 5)
    // The turned box spans x 5 to 15 and y -5 to 15; two pixels on each side make {3, -7, 14, 24}.
    // The fill on fractions runs from 0.5 to 10.5, rounded out to 0 and 11, and one more pixel
    // gives -1 to 12, so 13 wide.
    struct Case {
        const char* Name;
        DrawCommand Command;
        SDL_Rect Bounds;
    } cases[] = {
        {"a whole-pixel copy", exact, {9, 19, 32, 42}},
        {"a fill on fractions", Fill({0.5f, 0.5f, 10.0f, 10.0f}), {-1, -1, 13, 13}},
        {"a mirrored rectangle (negative size)", Fill({10.0f, 10.0f, -5.0f, -5.0f}), {4, 4, 7, 7}},
        {"a turned picture, its turned box and a pixel for SDL's rounding", turned, {3, -7, 14, 24}},
    };
    for (const Case& c : cases) {
        DrawRecording r;
        const SDL_Rect b = r.Add(c.Command).Bounds;
        EXPECT_TRUE(SameRect(b, c.Bounds)) << c.Name << ": " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }

    DrawRecording r;
    // The vertices span x 1 to 5 and y 2 to 9; a pixel more on each side gives {0, 1, 6, 9}.
    r.Vertices = {{{1.0f, 2.0f}, {}, {}}, {{5.0f, 9.0f}, {}, {}}, {{3.0f, 4.0f}, {}, {}}};
    r.Indices = {0, 1, 2};
    DrawCommand geometry;
    geometry.Kind = DrawCommand::Kind::Geometry;
    geometry.VertexCount = 3;
    geometry.IndexCount = 3;
    EXPECT_TRUE(SameRect(r.Add(geometry).Bounds, {0, 1, 6, 9})) << "geometry: its vertices' box";
}

TEST(DrawCommandsTest, OnlyTheSameDrawingIsTheSame) {
    DrawRecording a, b;
    const DrawCommand& red = a.Add(Fill({0, 0, 10, 10}));
    EXPECT_TRUE(a.Same(red, b, b.Add(Fill({0, 0, 10, 10}))));
    EXPECT_FALSE(a.Same(red, b, b.Add(Fill({0, 0, 10, 10}, {255, 0, 0, 254}))));
    EXPECT_FALSE(a.Same(red, b, b.Add(Fill({0, 0, 10, 11}))));

    // A texture is known by its serial: the same address with another serial is another texture, and one
    // without a serial is never the same, not even as itself.
    DrawCommand copy;
    copy.Kind = DrawCommand::Kind::Copy;
    copy.Exact = true;
    copy.Texture = FakeTexture(1);
    copy.Serial = 7;
    copy.Src = copy.Dst = {0, 0, 8, 8};
    const DrawCommand& first = a.Add(copy);
    EXPECT_TRUE(a.Same(first, b, b.Add(copy)));
    DrawCommand remade = copy;
    remade.Serial = 8;
    EXPECT_FALSE(a.Same(first, b, b.Add(remade)));
    DrawCommand unknown = copy;
    unknown.Serial = 0;
    const DrawCommand& itself = a.Add(unknown);
    EXPECT_FALSE(a.Same(itself, a, itself));

    // Geometry is compared vertex by vertex.
    DrawRecording g, h;
    g.Vertices = h.Vertices = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                               {{4, 0}, {255, 255, 255, 255}, {1, 0}},
                               {{0, 4}, {255, 255, 255, 255}, {0, 1}}};
    g.Indices = h.Indices = {0, 1, 2};
    DrawCommand pie;
    pie.Kind = DrawCommand::Kind::Geometry;
    pie.VertexCount = pie.IndexCount = 3;
    // The two Adds may run in either order, as each goes to its own recording.
    EXPECT_TRUE(g.Same(g.Add(pie), h, h.Add(pie)));
    // The pie command itself is unchanged; only a vertex it refers to differs, so Same has to look
    // into both recordings' lists.
    h.Vertices[2].tex_coord.y = 0.5f;
    EXPECT_FALSE(g.Same(g.Commands.back(), h, h.Add(pie)));
}

}  // namespace
