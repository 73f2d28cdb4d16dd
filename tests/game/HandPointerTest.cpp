#include <gtest/gtest.h>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/Camera.h"
#include "game/Game.h"
#include "game/HandPointer.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class HandPointerTest : public TestSupport::GameTest {
protected:
    void TearDown() override {
        Engine::Application::SetScreen(1080, 1920);
        GameTest::TearDown();
    }
    // The world hand's picture, left and right, in world units.
    static std::pair<float, float> PictureSpan() {
        const Merge::HandPointer* hand = Merge::Game::HandPointer();
        const Engine::Transform* scaler = hand->scalerTransform;
        const float half = hand->handSprite->GetSprite()->WorldSize().x * 0.5f * std::abs(scaler->LocalScale().x);
        const float x = scaler->Position().x;
        return {x - half, x + half};
    }
    static float ScreenRight() {
        return Engine::Camera::Main()
            ->ScreenToWorldPoint({static_cast<float>(Engine::Application::ScreenWidth()), 0, 0})
            .x;
    }
    static float ScreenLeft() { return Engine::Camera::Main()->ScreenToWorldPoint({0, 0, 0}).x; }
};

// The tutorial's hand taps the first egg in the middle column, then the second in the right one: it hangs right of
// its fingertip where there is room, and is mirrored where it would leave the screen.
TEST_F(HandPointerTest, TheTutorialsHandStaysOnTheScreen) {
    const struct { int width, height; } screens[] = {{540, 960}, {1080, 1920}, {1080, 2400}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        Engine::Application::SetScreen(screen.width, screen.height);
        Launch();
        Run(1.0f);
        Tap(TestSupport::WidgetScreenCentre("UIInfoPopup/panel/okButton"));
        Run(2.0f);
        const Merge::HandPointer* hand = Merge::Game::HandPointer();
        ASSERT_TRUE(hand->IsShown());
        EXPECT_EQ(hand->GetTransform()->LocalScale().x, 1.0f) << "room on the right of the middle column";
        for (int step = 0; step < 2; ++step) {
            const auto [left, right] = PictureSpan();
            EXPECT_LE(right, ScreenRight()) << "step " << step;
            EXPECT_GE(left, ScreenLeft()) << "step " << step;
            if (step == 0) {
                Tap(TileScreen(17));
                Run(2.0f);
                ASSERT_TRUE(hand->IsShown());
            }
        }
        Quit();
    }
}

}  // namespace
