/*
 * Drives the static AudioManager inside a small test world and checks how it shares sound sources.
 * Effects take a free source from a pool that grows on demand, while music has one source of its
 * own outside the pool. Time moves only through Step(frames, seconds), so clip lengths and steps
 * together decide which sources still sound at each check. The manager's state is static, so the
 * fixture resets it around every test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/Audio/AudioSource.h"
#include "engine/Core/GameObject.h"
#include "ostrel/Audio/AudioManager.h"
#include "tests/support/AudioFakes.h"
#include "tests/support/WorldFixture.h"

using Engine::AudioSource;
using Ostrel::Audio::AudioManager;

namespace {

using CountingOutput = TestSupport::RecordingOutput;
Engine::AudioClipRef Clip(int milliseconds) {
    return TestSupport::SilentClip(milliseconds);
}

class AudioManagerTest : public TestSupport::WorldTest {
protected:
    // The base set-up comes first because Init puts its host object into the current world.
    // ResetForTests clears what an earlier test may have left in the static state.
    void SetUp() override {
        WorldTest::SetUp();
        Engine::AudioOutput::SetCurrent(nullptr);
        AudioManager::ResetForTests();
        AudioManager::Init();
    }
    // The current output is cleared because a test may have pointed it at this fixture's own
    // member, which dies with the fixture.
    void TearDown() override {
        AudioManager::ResetForTests();
        Engine::AudioOutput::SetCurrent(nullptr);
        WorldTest::TearDown();
    }

    static size_t PoolSize() { return AudioManager::SFXSources().size(); }
    static AudioSource* Pool(size_t i) { return AudioManager::SFXSources().at(i).Get(); }
    // Checks IsPlaying as well as the clip, since a source that has ended still holds its last
    // clip.
    static int Sounding(const Engine::AudioClipRef& clip) {
        int n = 0;
        for (const auto& s : AudioManager::SFXSources())
            if (s->Clip() == clip && s->IsPlaying()) ++n;
        return n;
    }

    CountingOutput output;  // outlives the world of each test
};

TEST_F(AudioManagerTest, HostSurvivesSceneChangesAndIsRemadeInANewWorld) {
    ASSERT_NE(AudioManager::HostObject(), nullptr);
    EXPECT_EQ(AudioManager::HostObject()->Name(), "[AudioManager]");
    EXPECT_EQ(AudioManager::HostObject()->GetScene(), world->PersistentScene());
    AudioManager::PlaySFX(Clip(100));

    // The world is replaced without ResetForTests, so Init alone has to give a new host and an
    // empty pool, though an effect was played in the old world.
    world.reset();
    world = std::make_unique<Engine::World>();
    AudioManager::Init();
    ASSERT_NE(AudioManager::HostObject(), nullptr);
    EXPECT_EQ(AudioManager::HostObject()->GetWorld(), world.get());
    EXPECT_EQ(PoolSize(), 0u);
    AudioManager::PlaySFX(Clip(100));
    EXPECT_EQ(PoolSize(), 1u);
}

TEST_F(AudioManagerTest, PoolGrowsOnlyWhenEverySourceSounds) {
    AudioManager::PlaySFX(nullptr);
    AudioManager::PlayMusic(nullptr);
    EXPECT_EQ(PoolSize(), 0u);
    EXPECT_EQ(AudioManager::MusicSource(), nullptr);

    const auto merge = Clip(500), pop = Clip(500), click = Clip(500);
    AudioManager::PlaySFX(merge);
    EXPECT_EQ(PoolSize(), 1u);
    AudioManager::PlaySFX(pop);  // same frame
    ASSERT_EQ(PoolSize(), 2u);
    EXPECT_EQ(Pool(0)->Clip(), merge);
    EXPECT_EQ(Pool(1)->Clip(), pop);
    // After 0.1 s both 500 ms clips still sound, so the next effect needs a third source.
    Step(1, 0.1f);
    AudioManager::PlaySFX(click);
    EXPECT_EQ(PoolSize(), 3u);

    Step(6, 0.1f);  // all three ended
    AudioManager::PlaySFX(merge);
    AudioManager::PlaySFX(pop);
    EXPECT_EQ(PoolSize(), 3u);
    for (size_t i = 0; i < PoolSize(); ++i) EXPECT_FALSE(Pool(i)->Loop());
}

TEST_F(AudioManagerTest, CapCountsOnlyCopiesThatStillSound) {
    struct Case {
        int maxInstances;
        int sounding;
        int stopped;  // copies on sources that were stopped
        bool plays;
    };
    const Case cases[] = {
        {0, 4, 0, true}, {1, 0, 0, true}, {1, 1, 0, false}, {3, 2, 0, true}, {3, 3, 0, false}, {3, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "max " << c.maxInstances << ", sounding " << c.sounding << ", stopped " << c.stopped);
        const auto coin = Clip(1000);
        // These calls pass no cap, so all the copies start. Only the call under test carries the
        // cap; a cap of 0 means no limit, so a fifth copy joins four.
        for (int i = 0; i < c.sounding + c.stopped; ++i) AudioManager::PlaySFX(coin);
        for (int i = 0; i < c.stopped; ++i) Pool(static_cast<size_t>(i))->Stop();
        AudioManager::PlaySFX(coin, c.maxInstances);
        EXPECT_EQ(Sounding(coin), c.sounding + (c.plays ? 1 : 0));
        Step(11, 0.1f);  // everything ends before the next case
    }
}

TEST_F(AudioManagerTest, CappedEffectPlaysAgainOnceACopyEnds) {
    const auto coin = Clip(1000);
    for (int i = 0; i < 3; ++i) {
        AudioManager::PlaySFX(coin, 3);
        // Copies start at 0, 0.3 and 0.6 s and the loop ends at 0.9 s, so the first 1000 ms copy
        // is still sounding.
        Step(3, 0.1f);
    }
    AudioManager::PlaySFX(coin, 3);  // three copies still sound: dropped, not queued
    EXPECT_EQ(Sounding(coin), 3);
    // Now at 1.1 s. A queued copy would have filled the gap and kept the count at three.
    Step(2, 0.1f);  // the first copy has ended
    EXPECT_EQ(Sounding(coin), 2);
    AudioManager::PlaySFX(coin, 3);
    EXPECT_EQ(Sounding(coin), 3);
    EXPECT_EQ(PoolSize(), 3u);
}

TEST_F(AudioManagerTest, FreeSourceSearchStartsWhereTheLastOneStopped) {
    const auto medium = Clip(300), shortClip = Clip(100), longClip = Clip(10000);
    AudioManager::PlaySFX(medium);
    AudioManager::PlaySFX(shortClip);
    AudioManager::PlaySFX(longClip);
    ASSERT_EQ(PoolSize(), 3u);
    // At 0.2 s the 100 ms clip is over, but the 300 ms one is not.
    Step(2, 0.1f);  // only the second source is free
    const auto next = Clip(100);
    AudioManager::PlaySFX(next);
    EXPECT_EQ(Pool(1)->Clip(), next);

    Step(3, 0.1f);  // the first two are free, the search starts at the second
    const auto again = Clip(100);
    AudioManager::PlaySFX(again);
    EXPECT_EQ(Pool(1)->Clip(), again);
    // The first source is free too, yet keeps its old clip, which shows that the search did not
    // begin at index 0.
    EXPECT_EQ(Pool(0)->Clip(), medium);
    AudioManager::PlaySFX(again);  // the second sounds now: on round to the third, then the first
    EXPECT_EQ(Pool(0)->Clip(), again);
}

TEST_F(AudioManagerTest, EffectsVolumeReachesSoundingAndLaterEffects) {
    AudioManager::PlaySFX(Clip(1000));
    AudioManager::PlaySFX(Clip(1000));
    AudioManager::SetSFXVolume(0.0f);
    EXPECT_EQ(Pool(0)->Volume(), 0.0f);
    EXPECT_EQ(Pool(1)->Volume(), 0.0f);
    AudioManager::PlaySFX(Clip(1000));  // starts silently and occupies a source
    ASSERT_EQ(PoolSize(), 3u);
    EXPECT_TRUE(Pool(2)->IsPlaying());
    EXPECT_EQ(Pool(2)->Volume(), 0.0f);
}

TEST_F(AudioManagerTest, MusicVolumeLivesOnTheMusicSourceOnly) {
    // The music source does not exist until the first PlayMusic with a clip, so 0.3 is lost and
    // the music starts at 1.0.
    AudioManager::SetMusicVolume(0.3f);  // nothing to set, nothing kept
    AudioManager::PlayMusic(Clip(1000));
    AudioSource* music = AudioManager::MusicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->Volume(), 1.0f);
    EXPECT_TRUE(music->Loop());
    AudioManager::SetMusicVolume(0.6f);
    EXPECT_EQ(music->Volume(), 0.6f);
    AudioManager::SetSFXVolume(0.0f);
    EXPECT_EQ(music->Volume(), 0.6f);
    EXPECT_EQ(PoolSize(), 0u);
}

TEST_F(AudioManagerTest, PlayMusicWithTheSameClipRestartsIt) {
    Engine::AudioOutput::SetCurrent(&output);
    const auto theme = Clip(1000);
    AudioManager::PlayMusic(theme);
    Step(3, 0.1f);
    // Only 0.3 s of the 1000 ms clip has passed, so this call meets music that is still playing.
    // The output must see a second play on the same source.
    AudioManager::PlayMusic(theme);
    EXPECT_EQ(output.plays[AudioManager::MusicSource()], 2);
    EXPECT_EQ(output.plays.size(), 1u);
}

}  // namespace
