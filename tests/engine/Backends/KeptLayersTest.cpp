#include <gtest/gtest.h>

#include <vector>

#include "engine/Backends/Sdl/DamageFinder.h"
#include "engine/Backends/Sdl/KeptLayers.h"
#include "tests/support/DrawCommands.h"

namespace {

using Engine::DamageFinder;
using Engine::DrawCommand;
using Engine::DrawRecording;
using Engine::KeptLayers;

constexpr SDL_Rect screen{0, 0, 100, 100};

using TestSupport::FillCommand;

// The ground, `layers` translucent layers over most of the screen, then (if any) a small drawing on top whose
// shade changes from frame to frame, as a floating text over the board.
DrawRecording Frame(int layers, uint8_t topShade, int insertedBelow = 0) {
    DrawRecording r;
    r.Add(FillCommand(screen, {0, 0, 0, 255}, true));
    for (int i = 0; i < insertedBelow; ++i) r.Add(FillCommand({5, 5, 3, 3}, {9, 9, 9, 255}));
    for (int i = 0; i < layers; ++i) r.Add(FillCommand({5, 5, 80, 80}, {uint8_t(20 + i), 0, 0, 128}));
    r.Add(FillCommand({40, 40, 20, 20}, {topShade, topShade, topShade, 255}));
    return r;
}

TEST(KeptLayersTest, TheSplitGoesUnderAChangeOverManyLayersAndFollowsThem) {
    KeptLayers layers;
    DamageFinder found;
    const DrawRecording first = Frame(10, 100), second = Frame(10, 110);
    found.Find(second, first, screen);
    layers.Follow(found, true, static_cast<uint32_t>(second.Commands.size()));
    layers.Choose(second, first, found, screen);
    // Kept: the ground and the ten layers; redrawn: the changing top.
    EXPECT_EQ(layers.Split(), 11u);
    EXPECT_GT(layers.Gains()[11], layers.Gains()[1]);
    EXPECT_LT(layers.Gains()[12], 0.0) << "a split above the change redraws it into the base every frame";
    layers.Kept();
    EXPECT_TRUE(layers.Valid());
    EXPECT_EQ(layers.Count(), 11u);

    // A drawing that comes below the kept layers moves them up the list: the split goes with them.
    const DrawRecording third = Frame(10, 120, 1);
    found.Find(third, second, screen);
    layers.Follow(found, true, static_cast<uint32_t>(third.Commands.size()));
    EXPECT_EQ(layers.Split(), 12u);
}

TEST(KeptLayersTest, WithoutAClearGainTheSplitStays) {
    struct Case {
        const char* Name;
        DrawRecording Before, After;
    } cases[] = {
        {"nothing changed", Frame(10, 100), Frame(10, 100)},
        {"nothing under the change to keep", Frame(0, 100), Frame(0, 110)},
    };
    for (const Case& c : cases) {
        KeptLayers layers;
        DamageFinder found;
        found.Find(c.After, c.Before, screen);
        layers.Follow(found, true, static_cast<uint32_t>(c.After.Commands.size()));
        layers.Choose(c.After, c.Before, found, screen);
        EXPECT_EQ(layers.Split(), 0u) << c.Name;
    }
}

}  // namespace
