#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Audio/AudioSource.h"
#include "engine/Backends/Sdl/SdlAudio.h"
#include "engine/Backends/Sdl/SdlBackend.h"
#include "engine/Core/GameObject.h"
#include "tests/support/WorldFixture.h"

using Engine::SdlBackend;

namespace {

TEST(SdlBackendLayout, TheScreenIsTheWindowAndFullscreenKeepsThePortraitShape) {
    struct Case {
        const char* Name;
        int Width, Height;
        bool Fullscreen;
        float Aspect;
        SdlBackend::Area Expected;
    };
    const Case cases[] = {
        {"window", 540, 960, false, 0.5625f, {0, 0, 540, 960}},
        {"a landscape window is drawn whole", 960, 540, false, 0.5625f, {0, 0, 960, 540}},
        {"fullscreen on a landscape display", 1920, 1080, true, 0.5625f, {656, 0, 608, 1080}},
        {"fullscreen on a narrower display", 1000, 2000, true, 0.5625f, {0, 111, 1000, 1778}},
        {"fullscreen of the same shape", 1080, 1920, true, 0.5625f, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SdlBackend::ScreenArea(c.Width, c.Height, c.Fullscreen, c.Aspect), c.Expected);
    }
}

TEST(SdlBackendLayout, PointerPositionsAreMappedIntoTheScreenFromTheLowerLeft) {
    const SdlBackend::Area letterboxed{656, 0, 608, 1080};
    EXPECT_EQ(SdlBackend::ToScreen(letterboxed, 656.0f, 1080.0f), (Engine::Vector2{0.0f, 0.0f}));
    EXPECT_EQ(SdlBackend::ToScreen(letterboxed, 1264.0f, 0.0f), (Engine::Vector2{608.0f, 1080.0f}));
    EXPECT_EQ(SdlBackend::ToScreen({0, 0, 540, 960}, 100.0f, 900.0f), (Engine::Vector2{100.0f, 60.0f}));
}

// SDL's dummy audio driver stands in for a sound card.
class SdlAudioTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        if (!audio.Open(error)) GTEST_SKIP() << "no audio driver: " << error;
        Engine::AudioOutput::SetCurrent(&audio);
        auto tone = std::make_shared<Engine::AudioClip>();
        tone->Name = "tone";
        tone->SampleRate = 22050;
        tone->Samples.assign(22050, 1000);
        clip = tone;
    }
    void TearDown() override {
        world.reset();
        Engine::AudioOutput::SetCurrent(nullptr);
        WorldTest::TearDown();
    }

    Engine::AudioSource* MakeSource(bool loop) {
        auto* source = world->CreateGameObject("source")->AddComponent<Engine::AudioSource>();
        source->SetClip(clip);
        source->SetLoop(loop);
        return source;
    }

    Engine::SdlAudio audio;
    Engine::AudioClipRef clip;
};

TEST_F(SdlAudioTest, EachSourcePlaysOnItsOwnChannelUntilStopped) {
    Engine::AudioSource* music = MakeSource(true);
    Engine::AudioSource* effect = MakeSource(true);
    music->Play();
    effect->Play();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(effect->IsPlaying());
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    music->GetGameObject()->SetActive(false);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(SdlAudioTest, MoreSourcesThanChannelsGetChannelsToo) {
    const int sources = audio.ChannelCount() + 5;
    for (int i = 0; i < sources; ++i) MakeSource(true)->Play();
    EXPECT_GE(audio.ChannelCount(), sources);
}

}  // namespace
