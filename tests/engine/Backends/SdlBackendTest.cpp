/*
 * Checks the SDL side of the engine: where the game's screen lies in a window, sound through
 * SDL_mixer, and window and finger events. Layout is tested as plain arithmetic; the rest runs on
 * SDL itself with drivers chosen by environment variables, which have to be set before the audio
 * or the backend is opened. Tests that need a window are skipped where none can be opened. Events
 * are pushed onto SDL's queue and take effect in the next backend.Frame, which the tests call by
 * hand.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "content/SoundBank.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Backends/Sdl/SdlAudio.h"
#include "engine/Backends/Sdl/SdlBackend.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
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
    // The shortened side is rounded and the rest split between the bars: 700 x 0.5625 = 393.75
    // becomes 394, leaving (900 - 394) / 2 = 253 on the left. At 300 x 900 the height is 300 x 21
    // / 9 = 700, with 100 above. An aspect of 0.3 is raised to 9 / 21, so a height of 1920 gives
    // 823, and half of the 257 left over is cut to 128.
    const Case cases[] = {
        {"window", 540, 960, false, 0.5625f, {0, 0, 540, 960}},
        {"a 9:21 window is drawn whole", 900, 2100, false, 0.5625f, {0, 0, 900, 2100}},
        {"a landscape window gets bars at the sides", 900, 700, false, 0.5625f, {253, 0, 394, 700}},
        {"a window narrower than 9:21 gets bars above and below", 300, 900, false, 0.5625f, {0, 100, 300, 700}},
        {"fullscreen after a window too narrow keeps 9:21", 1080, 1920, true, 0.3f, {128, 0, 823, 1920}},
        {"fullscreen on a landscape display", 1920, 1080, true, 0.5625f, {656, 0, 608, 1080}},
        {"fullscreen on a narrower display", 1000, 2000, true, 0.5625f, {0, 111, 1000, 1778}},
        {"fullscreen of the same shape", 1080, 1920, true, 0.5625f, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SdlBackend::ScreenArea(c.Width, c.Height, c.Fullscreen, c.Aspect), c.Expected);
    }
    // A browser's viewport of any shape is the screen, unless fullscreen.
    EXPECT_EQ(SdlBackend::ScreenArea(900, 700, false, 0.5625f, false), (SdlBackend::Area{0, 0, 900, 700}));
    // The last argument, false, lifts the limits for a window only; fullscreen still keeps the
    // shape.
    EXPECT_EQ(SdlBackend::ScreenArea(1920, 1080, true, 0.5625f, false), (SdlBackend::Area{656, 0, 608, 1080}));
}

// ToScreen subtracts the bar on the left and turns y over, since window y grows downwards: 1264 -
// 656 = 608, and 900 in a window 960 high is 60 from the bottom.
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
        // A skip leaves SetUp before the audio is made current and clip is filled. The test body
        // is not run then, but TearDown still is, so it has to cope with both.
        if (!audio.Open(error)) GTEST_SKIP() << "no audio driver: " << error;
        Engine::AudioOutput::SetCurrent(&audio);
        auto tone = std::make_shared<Engine::AudioClip>();
        tone->Name = "tone";
        tone->SampleRate = 22050;
        tone->Samples.assign(22050, 1000);
        clip = tone;
    }
    void TearDown() override {
        // The sources go first, while the output they play on is still current; audio itself, a
        // member, outlives TearDown.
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

// Both sources share one clip, so a channel has to belong to the source and not to the sound.
// Deactivating the game object ends playing just as Stop does.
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

// The mixer has one music stream. It belongs to the source that last played a streamed clip, so
// starting second ends first, and stopping first afterwards must not touch it. The effect goes to
// a channel and plays beside it.
TEST_F(SdlAudioTest, AStreamedClipPlaysOnTheMixersStreamAndALaterOneTakesItOver) {
    const Ostrel::Games::Merge::SoundRefs sounds = Content::MakeSounds();
    ASSERT_TRUE(sounds.music && sounds.music->Streamed);
    Engine::AudioSource* first = MakeSource(true);
    Engine::AudioSource* second = MakeSource(true);
    Engine::AudioSource* effect = MakeSource(false);
    first->SetClip(sounds.music);
    second->SetClip(sounds.music);
    effect->SetClip(sounds.clickButton);
    first->Play();
    effect->Play();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(effect->IsPlaying()) << "an encoded effect on a channel of its own";
    EXPECT_NEAR(audio.DecodedLength(*first), sounds.music->Length(), 0.001);
    EXPECT_NEAR(audio.DecodedLength(*effect), sounds.clickButton->Length(), 0.001);
    first->SetVolume(0.5f);
    // An argument of -1 asks for the volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    second->Play();
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FALSE(first->IsPlaying());
    first->Stop();
    EXPECT_TRUE(Mix_PlayingMusic()) << "stopping the source that lost the stream leaves it alone";
    second->Stop();
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(SdlAudioTest, HeldOrPausedTheMixerIsSilentAndEffectsStartedMeanwhileAreLeftOut) {
    const Ostrel::Games::Merge::SoundRefs sounds = Content::MakeSounds();
    Engine::AudioSource* music = MakeSource(true);
    music->SetClip(sounds.music);
    Engine::AudioSource* tone = MakeSource(true);
    music->Play();
    tone->Play();
    struct Case {
        const char* Name;
        bool Paused, Held;
    };
    const Case cases[] = {{"held", false, true}, {"paused", true, false}, {"both", true, true}};
    // Pausing and holding are separate flags, and either one is enough for silence. Both are
    // cleared at the end of a round so that the next starts with the mixer running.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        audio.SetPaused(c.Paused);
        audio.SetHeld(c.Held);
        EXPECT_TRUE(Mix_PausedMusic());
        // Mix_Paused(-1) counts paused channels; the music is not among them, as it runs on the
        // stream.
        EXPECT_GE(Mix_Paused(-1), 1) << "the tone waits where it stood";
        EXPECT_TRUE(music->IsPlaying());
        Engine::AudioSource* late = MakeSource(false);
        late->Play();
        EXPECT_FALSE(late->IsPlaying());
        audio.SetPaused(false);
        audio.SetHeld(false);
        EXPECT_FALSE(Mix_PausedMusic());
        EXPECT_EQ(Mix_Paused(-1), 0);
    }
}

TEST_F(SdlAudioTest, MoreSourcesThanChannelsGetChannelsToo) {
    // Taken before the loop, since the count grows as sources play. Looping sources do not end and
    // free a channel, so five more than there are channels force that growth.
    const int sources = audio.ChannelCount() + 5;
    for (int i = 0; i < sources; ++i) MakeSource(true)->Play();
    EXPECT_GE(audio.ChannelCount(), sources);
}

// Sources played at once after OpenInBackground, as the game's first frames do while the device is still opening.
class SdlAudioOpeningTest : public TestSupport::WorldTest {};

TEST_F(SdlAudioOpeningTest, WhatIsPlayedWhileTheDeviceOpensSoundsOnceItIsOpenOrRunsSilentlyWithout) {
    struct Case {
        const char* Driver;
        bool Device;
    };
    const Case cases[] = {{"dummy", true}, {"no-such-driver", false}};
    const Ostrel::Games::Merge::SoundRefs sounds = Content::MakeSounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Driver);
        ::setenv("SDL_AUDIODRIVER", c.Driver, 1);
        auto* music = world->CreateGameObject("music")->AddComponent<Engine::AudioSource>();
        music->SetClip(sounds.music);
        music->SetLoop(true);
        {
            // The inner block ends the audio's life before the last check, which expects Current
            // to be null again. The source lives on in the world, so it is stopped while the audio
            // still exists.
            Engine::SdlAudio audio;
            audio.OpenInBackground();
            EXPECT_EQ(Engine::AudioOutput::Current(), &audio);
            // Play has to come before IsOpen to cover a source started during the opening, when
            // audio is current in both cases. Once IsOpen has answered, Current is either audio
            // or, without a device, null, and the music must still count as playing.
            music->Play();
            EXPECT_TRUE(music->IsPlaying());
            EXPECT_EQ(audio.IsOpen(), c.Device);
            EXPECT_EQ(Engine::AudioOutput::Current(), c.Device ? &audio : nullptr);
            EXPECT_TRUE(music->IsPlaying()) << "on the device, or for its length in game time without one";
            EXPECT_EQ(Mix_PlayingMusic() != 0, c.Device);
            music->Stop();
        }
        EXPECT_EQ(Engine::AudioOutput::Current(), nullptr);
    }
}

// No display needed: SDL's own windowless video driver.
void UseWindowlessVideo() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
}

// The player's window, on SDL's windowless video driver.
class SdlBackendTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Has to come before Open, as SDL reads the driver names when its video starts and its
        // renderer is made.
        UseWindowlessVideo();
        Engine::SdlBackend::Settings settings;
        settings.Width = 90;
        settings.Height = 160;
        settings.SizeInPixels = true;
        settings.Audio = false;
        std::string error;
        opened = backend.Open(settings, error);
        if (!opened) GTEST_SKIP() << "no SDL video here: " << error;
    }

    // Window id 1 is what SDL gives the first window after its video starts. The event waits in
    // the queue until the next Frame.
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

    // Each round steps 3 + 1 = 4 frames but draws only 1, the one after the window is back. Both
    // counters run on from round to round, so they are compared with their values at the round's
    // start.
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

// Fingers on windows of each shape: SDL reports a finger as a fraction of the window, and the point must land
// where it is on the game's screen, also where the screen lies between bars.
class SdlFingerTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        UseWindowlessVideo();
    }

    // x and y are fractions of the window from its top left, not pixels. The same finger id each
    // time makes press, move and release one touch.
    static void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = 1;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlFingerTest, AFingerLandsWhereItIsOnTheScreenInEveryLayout) {
    struct Case {
        const char* Name;
        int Width, Height;
        SdlBackend::Area Screen;
        // Window pixels (origin top-left) of the press and of the move, and where each lands on the screen.
        float DownX, DownY;
        Engine::Vector2 Down;
        float MoveX, MoveY;
        Engine::Vector2 Moved;
    };
    // Windows no smaller than the player's least size (270 x 480).
    const Case cases[] = {
        {"portrait, the whole window",
         360,
         640,
         {0, 0, 360, 640},
         80.0f,
         520.0f,
         {80.0f, 120.0f},
         320.0f,
         40.0f,
         {320.0f, 600.0f}},
        {"landscape, bars at the sides",
         1280,
         640,
         {460, 0, 360, 640},
         500.0f,
         560.0f,
         {40.0f, 80.0f},
         800.0f,
         120.0f,
         {340.0f, 520.0f}},
        {"narrower than 9:21, bars above and below",
         360,
         1200,
         {0, 180, 360, 840},
         60.0f,
         260.0f,
         {60.0f, 760.0f},
         280.0f,
         960.0f,
         {280.0f, 60.0f}},
    };
    // For the landscape press, 500 - 460 = 40 and 640 - 560 = 80. In the narrow window the
    // screen's bottom edge is at 180 + 840 = 1020, so a press at y = 260 lands at 760.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(SdlBackend::ScreenArea(c.Width, c.Height, false, 0.5625f), c.Screen);
        SdlBackend backend;
        SdlBackend::Settings settings;
        settings.Width = c.Width;
        settings.Height = c.Height;
        settings.SizeInPixels = true;
        settings.Audio = false;
        std::string error;
        if (!backend.Open(settings, error)) GTEST_SKIP() << "no SDL video here: " << error;
        ASSERT_TRUE(backend.Frame(*world));  // a frame drawn into the screen's part of the window

        const float w = static_cast<float>(c.Width);
        const float h = static_cast<float>(c.Height);
        Finger(SDL_FINGERDOWN, c.DownX / w, c.DownY / h);
        ASSERT_TRUE(backend.Frame(*world));
        EXPECT_TRUE(Engine::Input::GetMouseButton());
        // The finger is read back as the mouse, its touch as the button. The point goes to a
        // fraction and back in floats, hence the tolerance.
        EXPECT_NEAR(Engine::Input::MousePosition().x, c.Down.x, 0.01f);
        EXPECT_NEAR(Engine::Input::MousePosition().y, c.Down.y, 0.01f);
        Finger(SDL_FINGERMOTION, c.MoveX / w, c.MoveY / h);
        // Move and release are queued together and handled by one Frame; the position must be that
        // of the move although the button is already up.
        Finger(SDL_FINGERUP, c.MoveX / w, c.MoveY / h);
        ASSERT_TRUE(backend.Frame(*world));
        EXPECT_FALSE(Engine::Input::GetMouseButton());
        EXPECT_NEAR(Engine::Input::MousePosition().x, c.Moved.x, 0.01f);
        EXPECT_NEAR(Engine::Input::MousePosition().y, c.Moved.y, 0.01f);
    }
}

}  // namespace
