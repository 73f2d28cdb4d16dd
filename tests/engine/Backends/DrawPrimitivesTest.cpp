/*
 * Checks what DrawPrimitives records for fills, copies and radial fills, and the Quad and
 * TexturePart arithmetic under them. A fixture test calls draw, which appends commands to the
 * shared recording and adds to the shared counters, then reads them back. Tests that loop over
 * cases clear the recording first, so that Commands[0] is the case's own.
 */
#include <gtest/gtest.h>

#include "engine/Backends/Sdl/DrawPrimitives.h"

namespace {

using Engine::DrawCommand;
using Engine::Quad;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// An upright rectangle of the screen as a quad.
Quad Upright(float x, float y, float w, float h) {
    // Corners go lower left, upper left, upper right, lower right, with y growing downwards:
    // Upright(10, 20, 40, 20) starts at (10, 40) and ends at (50, 40).
    return {{{x, y + h}, {x, y}, {x + w, y}, {x + w, y + h}}};
}
// The same turned an eighth about its lower-left corner.
Quad Turned(float x, float y, float side) {
    const float d = side * 0.70710678f;
    return {{{x, y}, {x + d, y - d}, {x + 2 * d, y}, {x + d, y + d}}};
}

// Recorded only: an accelerated renderer's commands, which need no renderer to be made.
class DrawPrimitivesTest : public ::testing::Test {
protected:
    Engine::SdlRenderer::Counters counters;
    Engine::DrawRecording recording;
    Engine::TurnedDrawing turned{nullptr, false};
    // Declared last because it is built from turned, recording and counters, and members are
    // initialised in the order they are declared.
    Engine::DrawPrimitives draw{nullptr, false, turned, recording, counters};
};

TEST(QuadTest, PartsAndTexelsRunFromTheLowerLeft) {
    const Quad q = Upright(10, 20, 40, 20);
    EXPECT_TRUE(q.Upright());
    EXPECT_FALSE(Turned(0, 0, 10).Upright());
    EXPECT_FALSE((Quad{{{50, 40}, {50, 20}, {10, 20}, {10, 40}}}.Upright())) << "mirrored";
    const Quad left = q.Part(0.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(left.P[3].x, 30.0f);
    EXPECT_FLOAT_EQ(left.Width(), 20.0f);
    // The quad's left edge is at x = 10: past a width of 5, but only touching a width of 10, which
    // does not count as outside.
    EXPECT_TRUE(q.OutsideOf(5, 100));
    EXPECT_FALSE(q.OutsideOf(10, 100));
    // The upper half of a texture is its first rows.
    EXPECT_TRUE(SameRect(Engine::TexturePart{0.0f, 0.5f, 1.0f, 1.0f}.In(64, 32), {0, 0, 64, 16}));
}

TEST_F(DrawPrimitivesTest, FillsAreExactWhereTheyCanBe) {
    draw.Fill(Upright(10, 20, 20, 20), {1, 2, 3, 255});
    draw.Fill(Upright(10, 20, 20, 20), {1, 2, 3, 128});
    draw.Fill(Turned(50, 50, 20), {1, 2, 3, 255});
    ASSERT_EQ(recording.Commands.size(), 3u);
    const DrawCommand& opaque = recording.Commands[0];
    EXPECT_EQ(opaque.Kind, DrawCommand::Kind::Fill);
    EXPECT_EQ(opaque.Blend, SDL_BLENDMODE_NONE);
    EXPECT_TRUE(SameRect(opaque.Opaque, {11, 21, 18, 18})) << "a pixel in from every edge";
    EXPECT_EQ(recording.Commands[1].Blend, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(recording.Commands[1].Opaque.w, 0) << "a translucent fill hides nothing";
    EXPECT_EQ(recording.Commands[2].Kind, DrawCommand::Kind::Geometry);
    EXPECT_EQ(recording.Commands[2].IndexCount, 6u);
}

TEST_F(DrawPrimitivesTest, CopiesArePixelForPixelAtTheirRastersSizeAndScaledOtherwise) {
    // The opaque texels are given relative to the picture, so {2, 2, 16, 16} becomes {12, 22, 16,
    // 16} when the copy goes to (10, 20).
    draw.Copy(nullptr, 20, 20, Upright(10, 20, 20, 20), {}, {255, 255, 255, 255}, {2, 2, 16, 16});
    draw.Copy(nullptr, 20, 20, Upright(10, 20, 20, 20), {}, {255, 255, 255, 200}, {0, 0, 20, 20});
    draw.Copy(nullptr, 20, 20, Upright(10, 20, 40, 40), {}, {255, 255, 255, 255});
    draw.Copy(nullptr, 20, 20, Upright(10, 20, 20, 20), {0.0f, 0.0f, 0.0f, 1.0f}, {255, 255, 255, 255});
    ASSERT_EQ(recording.Commands.size(), 3u) << "an empty part draws nothing";
    const DrawCommand& exact = recording.Commands[0];
    EXPECT_TRUE(exact.Exact);
    EXPECT_TRUE(SameRect(exact.Dst, {10, 20, 20, 20}));
    EXPECT_TRUE(SameRect(exact.Opaque, {12, 22, 16, 16})) << "the picture's opaque texels";
    EXPECT_EQ(recording.Commands[1].Opaque.w, 0) << "faded: hides nothing";
    EXPECT_FALSE(recording.Commands[2].Exact);
    EXPECT_EQ(counters.ScaledCopies, 1);
    // The first two copies cover 20 x 20 pixels each and the scaled one 40 x 40; the empty part
    // adds nothing. Only the copy with alpha 200 counts as modulated.
    EXPECT_EQ(counters.CopiedPixels, 400 + 400 + 1600);
    EXPECT_EQ(counters.ModulatedPixels, 400);
}

TEST_F(DrawPrimitivesTest, ALargeTurnedCopyIsCutIntoCellsSoSdlsTriangleArithmeticHolds) {
    struct Case {
        float Side;
        int TextureSide;
        uint32_t Vertices;
    } cases[] = {
        {20.0f, 20, 4},       // one cell
        {2000.0f, 1000, 49},  // 4 x area x texture side past 2^31 / 4: six by six cells
    };
    // For side 2000 the product is 4 x 4,000,000 x 1000 = 16,000,000,000, about 29.8 times the
    // limit of 536,870,912. 5 x 5 cells would be too few, 6 x 6 are enough, and their grid has 7 x
    // 7 = 49 corners.
    for (const Case& c : cases) {
        recording.Clear();
        draw.Copy(nullptr, c.TextureSide, c.TextureSide, Turned(0, 0, c.Side), {}, {255, 255, 255, 255});
        ASSERT_EQ(recording.Commands.size(), 1u);
        const DrawCommand& g = recording.Commands[0];
        EXPECT_EQ(g.Kind, DrawCommand::Kind::Geometry);
        EXPECT_EQ(g.VertexCount, c.Vertices) << c.Side;
        EXPECT_EQ(g.IndexCount, (c.Vertices == 4 ? 1u : 36u) * 6u) << c.Side;
    }
}

TEST_F(DrawPrimitivesTest, ARadialFillIsAPieFromTwelveOClock) {
    struct Case {
        float Amount;
        uint32_t Triangles;
    } cases[] = {{0.1f, 1}, {0.25f, 2}, {0.5f, 3}, {1.0f, 5}};
    // The rim bends at the square's corners, the first an eighth of a turn from the top and the
    // others a quarter apart, and each corner passed adds a triangle: 0.1 passes none, 0.25 one,
    // 0.5 two and 1.0 all four.
    for (const Case& c : cases) {
        recording.Clear();
        draw.Radial(nullptr, Upright(0, 0, 100, 100), c.Amount, {255, 255, 255, 255});
        ASSERT_EQ(recording.Commands.size(), 1u);
        EXPECT_EQ(recording.Commands[0].IndexCount, c.Triangles * 3) << c.Amount;
        // The first rim point is straight above the centre.
        EXPECT_FLOAT_EQ(recording.Vertices[recording.Commands[0].FirstVertex + 1].position.x, 50.0f);
        EXPECT_FLOAT_EQ(recording.Vertices[recording.Commands[0].FirstVertex + 1].position.y, 0.0f);
    }
}

}  // namespace
