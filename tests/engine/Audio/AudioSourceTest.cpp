/*
 * Exercises AudioSource in its two modes. With no current AudioOutput the source works out from
 * game time and the clip's length whether it still plays; with one set, it passes plays, stops and
 * volume changes on and lets the output decide. The current output is process-wide, so the fixture
 * clears it around each test, and RecordingOutput counts the calls for each source.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/Audio/AudioSource.h"
#include "engine/Core/GameObject.h"
#include "tests/support/AudioFakes.h"
#include "tests/support/WorldFixture.h"

using Engine::AudioSource;

namespace {

using TestSupport::RecordingOutput;
Engine::AudioClipRef Clip(int milliseconds) {
    return TestSupport::SilentClip(milliseconds);
}

class AudioSourceTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Engine::AudioOutput::SetCurrent(nullptr);
        source = world->CreateGameObject("speaker")->AddComponent<AudioSource>();
    }
    // The world is torn down before the output is cleared, so that sources still playing can
    // report their stop. Clearing it afterwards matters because the output is a member of the
    // fixture and dies with it.
    void TearDown() override {
        WorldTest::TearDown();
        Engine::AudioOutput::SetCurrent(nullptr);
    }
    AudioSource* source = nullptr;
    RecordingOutput output;  // outlives the world of each test
};

TEST_F(AudioSourceTest, HeadlessSourcePlaysForItsClipLengthInGameTime) {
    struct Case {
        int clipMs;
        bool loop;
        int frames;  // of 0.1 s after Play
        bool playing;
    };
    // At 0.1 s a frame, a 500 ms clip still plays after 4 frames (0.4 s) and has ended after 5
    // (0.5 s), while a looping one goes on past 5 s. An empty clip is over as soon as Play
    // returns.
    const Case cases[] = {{500, false, 4, true}, {500, false, 5, false}, {500, true, 50, true}, {0, false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clipMs << " ms, loop " << c.loop << ", " << c.frames << " frames");
        source->SetClip(Clip(c.clipMs));
        source->SetLoop(c.loop);
        source->Play();
        Step(c.frames, 0.1f);
        EXPECT_EQ(source->IsPlaying(), c.playing);
        // The cases share one source, so the looping one is ended here before the next begins.
        source->Stop();
    }
}

TEST_F(AudioSourceTest, PlayRestartsAndStopOrDisableEnds) {
    source->SetClip(Clip(500));
    source->Play();
    Step(4, 0.1f);
    // Without the restart, 4 + 4 frames would be 0.8 s, past the clip's 0.5 s. Counted from here
    // it is 0.4 s, and one more frame ends it.
    source->Play();  // from the start again
    Step(4, 0.1f);
    EXPECT_TRUE(source->IsPlaying());
    Step(1, 0.1f);
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    // Deactivating the object ends even a looping sound, and activating it again does not resume
    // it.
    source->GetGameObject()->SetActive(false);
    source->GetGameObject()->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());

    source->SetEnabled(false);
    source->Play();  // a disabled source stays silent
    source->SetEnabled(true);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, WithAnOutputTheSourceDelegates) {
    Engine::AudioOutput::SetCurrent(&output);
    source->SetClip(Clip(100));
    source->SetVolume(0.5f);  // not playing: nothing to tell the device
    source->Play();
    // Volume is clamped to 1. This is the one change the output should count, as the earlier one
    // came before Play.
    source->SetVolume(2.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    Step(10, 0.1f);
    EXPECT_TRUE(source->IsPlaying());  // the device decides, not the clip length
    output.deviceSounds = false;
    EXPECT_FALSE(source->IsPlaying());

    AudioSource* other = world->CreateGameObject("other")->AddComponent<AudioSource>();
    other->SetClip(Clip(100));
    other->Play();
    // Destroying the object of a playing source must reach the output as exactly one stop; the
    // step lets the destruction take effect.
    Engine::GameObject::Destroy(other->GetGameObject());
    Step();

    EXPECT_EQ(output.plays[source], 1);
    EXPECT_EQ(output.volumeChanges[source], 1);
    EXPECT_EQ(output.stops[source], 0);
    EXPECT_EQ(output.stops[other], 1);
}

TEST_F(AudioSourceTest, DestroyedWorldStopsItsSourcesOnTheOutput) {
    Engine::AudioOutput::SetCurrent(&output);
    source->SetClip(Clip(100));
    source->Play();
    // Kept only as a key into the recorded counts; it is not dereferenced once the world is gone.
    const AudioSource* gone = source;
    world.reset();
    EXPECT_EQ(output.stops[gone], 1);
}

}  // namespace
