/*
 * Renders the HUD offscreen and compares pixels at a corner of the boost button's two backdrops.
 * The fixture launches the game at 540x960, the test shows one backdrop at a time, and the
 * corner's canvas position is turned into picture pixels. A pixel just inside must nearly match
 * one just outside.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ContentAssets.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/UI/Canvas.h"
#include "game/Game.h"
#include "game/UI/UIBoard.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class HudArtTest : public TestSupport::GameTest {
protected:
    void TearDown() override {
        // The screen size is set through a static call and would outlast this test, so the full
        // size is put back for the next one.
        Engine::Application::SetScreen(1080, 1920);
        GameTest::TearDown();
    }
};

// Adds up the differences of the three upper bytes and leaves out the lowest. For 0x10203040 and
// 0x12203540 that is 5 + 0 + 2 = 7.
int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 8; shift < 32; shift += 8)
        d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d;
}

// The boost button's backdrop, active or not, is round and soft: its rectangle's corners show the HUD behind it,
// not the corner of a square.
TEST_F(HudArtTest, TheBoostButtonsBackdropHasNoSquareCorners) {
    Engine::Application::SetScreen(540, 960);
    StoreState(DoneState());
    Launch();
    Run(0.5f);
    Engine::OffscreenRenderer renderer(540, 960, App::ContentAssets());
    ASSERT_TRUE(renderer.Valid()) << renderer.Error();
    Merge::UIBoard* hud = Merge::Game::UIBoard();
    for (Engine::GameObject* backdrop :
         {hud->doubleProductionActiveBackground, hud->doubleProductionInactiveBackground}) {
        SCOPED_TRACE(backdrop->Name());
        hud->doubleProductionActiveBackground->SetActive(backdrop == hud->doubleProductionActiveBackground);
        hud->doubleProductionInactiveBackground->SetActive(backdrop == hud->doubleProductionInactiveBackground);
        renderer.Render(*world);
        Engine::Vector3 corners[4];
        backdrop->GetRectTransform()->WorldCorners(corners);
        const Engine::Canvas* canvas = backdrop->GetComponentInParent<Engine::Canvas>();
        const Engine::Vector2 low = canvas->CanvasToScreen({corners[0].x, corners[0].y});
        const Engine::Vector2 high = canvas->CanvasToScreen({corners[2].x, corners[2].y});
        // Just inside the lower left corner, and just outside it (rows counted from the top in the picture).
        const int x = static_cast<int>(low.x) + 2;
        // With the low corner at (40, 100), the pixels compared are (42, 857) inside and (36, 857)
        // outside.
        const int y = 960 - static_cast<int>(low.y) - 3;
        const int xOut = static_cast<int>(low.x) - 4;
        ASSERT_LT(low.x, high.x);
        EXPECT_LE(Distance(renderer.Pixel(x, y), renderer.Pixel(xOut, y)), 24)
            << std::hex << renderer.Pixel(x, y) << " inside, " << renderer.Pixel(xOut, y) << " outside";
    }
}

}  // namespace
