#include <gtest/gtest.h>

#include "engine/Core/Application.h"
#include "engine/Render/Camera.h"
#include "game/Game.h"
#include "game/MergeCamera.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Engine::Application;

class MergeCameraTest : public TestSupport::GameTest {
protected:
    Engine::Camera& Cam() const { return *Merge::MergeCamera::Instance()->Camera(); }
    Engine::Vector3 CamPosition() const { return Cam().GetTransform()->Position(); }
};

TEST_F(MergeCameraTest, TheFirstFrameFitsTheOpenBoardBetweenTheHudBands) {
    const struct {
        const char* name;
        int width, height;
        float safeBottom, safeHeight;
        int level;
        float size, y, hudTop, hudBottom;
    } cases[] = {
        {"level 1", 1080, 1920, 0.0f, 1920.0f, 1, 2.844f, 0.256f, 0.0f, 0.0f},
        {"whole board", 1080, 1920, 0.0f, 1920.0f, 35, 6.667f, 0.6f, 0.0f, 0.0f},
        // The canvas is 1080 x 2400 units here (narrower than 9:16 it keeps the reference width), so the
        // 100-pixel notch is 100 units.
        {"tall screen with a notch", 1080, 2400, 0.0f, 2300.0f, 1, 3.556f, 0.468f, -100.0f, 0.0f},
        {"9:16 with a notch", 1080, 1920, 0.0f, 1820.0f, 1, 2.8444f, 0.4041f, -100.0f, 0.0f},
        {"tablet with a notch", 1536, 2048, 0.0f, 1948.0f, 1, 2.7215f, 0.3778f, -93.75f, 0.0f},
        // The same unsafe height shared with a home bar: the board is as large, and stands higher by the home bar's
        // part (40 pixels, 2 x 40 / 2400 of the 2 x 3.556 units the screen shows).
        {"tall screen with a notch and a home bar", 1080, 2400, 40.0f, 2300.0f, 1, 3.556f, 0.3495f, -60.0f, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (world) Quit();
        Application::SetScreen(c.width, c.height);
        Application::SetSafeArea({0.0f, c.safeBottom, static_cast<float>(c.width), c.safeHeight});
        StoreState(DoneState({}, c.level));
        Launch();
        EXPECT_NEAR(Cam().OrthographicSize(), c.size, 1e-3f);
        EXPECT_NEAR(CamPosition().x, 0.0f, 1e-6f);
        EXPECT_NEAR(CamPosition().y, c.y, 1e-3f);
        EXPECT_FLOAT_EQ(CamPosition().z, -10.0f);
        // The HUD's frame loses the unsafe margins, in canvas units.
        EXPECT_NEAR(Merge::Game::Instance()->safeArea->OffsetMax().y, c.hudTop, 1e-3f);
        EXPECT_NEAR(Merge::Game::Instance()->safeArea->OffsetMin().y, c.hudBottom, 1e-3f);
    }
}

TEST_F(MergeCameraTest, OnlyAChangeOfScreenShapeRefitsTheCamera) {
    StoreState(DoneState());
    Launch();
    ASSERT_NEAR(Cam().OrthographicSize(), 2.844f, 1e-3f);

    Application::SetScreen(1080, 2400);
    Step();
    EXPECT_NEAR(Cam().OrthographicSize(), 3.556f, 1e-3f);
    EXPECT_NEAR(CamPosition().y, 0.32f, 1e-3f);

    // A camera moved by hand stays put while the shape stays, even if the size changes.
    Cam().SetOrthographicSize(1.0f);
    Step(30);
    // Twice 1080 x 2400 in both directions, so the ratio is unchanged and the hand-set size of 1
    // must survive.
    Application::SetScreen(2160, 4800);
    Step(30);
    EXPECT_FLOAT_EQ(Cam().OrthographicSize(), 1.0f);

    Application::SetScreen(1080, 1920);
    Step();
    EXPECT_NEAR(Cam().OrthographicSize(), 2.844f, 1e-3f);
    EXPECT_NEAR(CamPosition().y, 0.256f, 1e-3f);
}

}  // namespace
