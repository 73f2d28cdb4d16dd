/*
 * Feeds TurnedDrawing::Place four screen corners at a time and checks the unturned rectangle,
 * angle and flip it finds for them. One table drives it all: accepted rows are compared field by
 * field, while refused rows need only an empty result. The size comes from the quad's own edges,
 * so a turned row still expects its unturned width and height.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Backends/Sdl/TurnedDrawing.h"

namespace {

using Engine::Quad;
using Engine::TurnedDrawing;

TEST(TurnedDrawingTest, AQuadIsPlacedAsATurnedRectangleUnlessSkewedOrTiny) {
    // Corners: lower-left, upper-left, upper-right, lower-right (screen pixels, y down).
    struct Case {
        const char* Name;
        Quad Corners;
        bool Placed;
        SDL_FRect Dst;
        double Angle;
        SDL_RendererFlip Flip;
    } cases[] = {
        {"upright", {{{0, 10}, {0, 0}, {20, 0}, {20, 10}}}, true, {0, 0, 20, 10}, 0.0, SDL_FLIP_NONE},
        {"a quarter clockwise", {{{10, 0}, {20, 0}, {20, 20}, {10, 20}}}, true, {5, 5, 20, 10}, 90.0, SDL_FLIP_NONE},
        {"mirrored top to bottom",
         {{{0, 0}, {0, 10}, {20, 10}, {20, 0}}},
         true,
         {0, 0, 20, 10},
         0.0,
         SDL_FLIP_VERTICAL},
        {"half a turn", {{{20, 0}, {20, 10}, {0, 10}, {0, 0}}}, true, {0, 0, 20, 10}, 180.0, SDL_FLIP_NONE},
        {"skewed", {{{0, 10}, {5, 0}, {25, 0}, {20, 10}}}, false, {}, 0.0, SDL_FLIP_NONE},
        {"under a pixel wide", {{{0, 10}, {0, 0}, {0.5f, 0}, {0.5f, 10}}}, false, {}, 0.0, SDL_FLIP_NONE},
    };
    for (const Case& c : cases) {
        const auto placed = TurnedDrawing::Place(c.Corners);
        ASSERT_EQ(placed.has_value(), c.Placed) << c.Name;
        // A refused quad has no rectangle, so the row ends here.
        if (!placed) continue;
        EXPECT_NEAR(placed->Dst.x, c.Dst.x, 1e-4) << c.Name;
        EXPECT_NEAR(placed->Dst.y, c.Dst.y, 1e-4) << c.Name;
        EXPECT_NEAR(placed->Dst.w, c.Dst.w, 1e-4) << c.Name;
        EXPECT_NEAR(placed->Dst.h, c.Dst.h, 1e-4) << c.Name;
        // Only the size of the angle is compared: 180 and -180 are the same half turn.
        EXPECT_NEAR(std::fabs(placed->Angle), c.Angle, 1e-6) << c.Name;
        EXPECT_EQ(placed->Flip, c.Flip) << c.Name;
    }
}

}  // namespace
