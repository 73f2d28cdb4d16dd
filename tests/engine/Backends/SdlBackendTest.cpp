#include "engine/Backends/Sdl/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Core/Time.h"
#include "tests/support/WorldFixture.h"

namespace {

class SdlBackendTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // No display needed: SDL's own windowless video driver.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        Engine::SdlBackend::Settings settings;
        settings.Width = 90;
        settings.Height = 160;
        settings.SizeInPixels = true;
        settings.Audio = false;
        std::string error;
        opened = backend.Open(settings, error);
        if (!opened) GTEST_SKIP() << "no SDL video here: " << error;
    }

    static void Send(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = 1;
        SDL_PushEvent(&e);
    }

    Engine::SdlBackend backend;
    bool opened = false;
};

TEST_F(SdlBackendTest, AMinimisedOrHiddenWindowDrawsNothingWhileTheGameRunsOn) {
    ASSERT_TRUE(backend.Frame(*world));
    ASSERT_TRUE(backend.Frame(*world));
    EXPECT_EQ(backend.FramesDrawn(), 2);
    const int64_t stepped = Engine::Time::FrameCount();

    for (const auto& [away, back] : {std::pair<Uint8, Uint8>{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                                     std::pair<Uint8, Uint8>{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
        const int64_t drawn = backend.FramesDrawn();
        const int64_t frames = Engine::Time::FrameCount();
        Send(away);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend.Frame(*world));
        EXPECT_FALSE(backend.Visible());
        EXPECT_EQ(backend.FramesDrawn(), drawn) << "nothing drawn";
        EXPECT_EQ(Engine::Time::FrameCount(), frames + 3) << "the game keeps running";
        Send(back);
        ASSERT_TRUE(backend.Frame(*world));
        EXPECT_TRUE(backend.Visible());
        EXPECT_EQ(backend.FramesDrawn(), drawn + 1) << "drawing again";
    }
    EXPECT_GT(Engine::Time::FrameCount(), stepped);
}

}  // namespace
