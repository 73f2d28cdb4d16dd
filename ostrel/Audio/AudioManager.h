#pragma once

#include <cstdint>
#include <vector>

#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Object.h"

namespace Ostrel::Audio {

// Every sound of the game: effects through a pool of sources that grows to the most effects ever heard at
// once, and one looping music track on a source of its own. All sources live on the host object
// "[AudioManager]", which survives scene changes. Main thread only.
class AudioManager {
public:
    // Makes the host object; call once before the first sound. If an earlier host was destroyed
    // (a new world), its sources are forgotten and the pool starts again.
    static void Init();
    // Plays the clip on a free source at the effects volume. With maxInstances > 0 the clip is dropped
    // while that many copies of it still sound. A null clip plays nothing.
    static void PlaySFX(const Engine::AudioClipRef& clip, int32_t maxInstances = 0);
    // Starts the clip looping from its beginning, also when it already plays. A null clip plays nothing.
    static void PlayMusic(const Engine::AudioClipRef& clip);
    // Kept for later effects and applied at once to every pooled source, sounding or not.
    static void SetSFXVolume(float volume);
    // Sets the music source's volume; before the first PlayMusic there is none and nothing is kept.
    static void SetMusicVolume(float volume);

    // Diagnostics and tests.
    static Engine::GameObject* HostObject() { return hostObject.Get(); }
    static const std::vector<Engine::Ref<Engine::AudioSource>>& SFXSources() { return sfxSources; }
    static Engine::AudioSource* MusicSource() { return musicSource.Get(); }
    static void ResetForTests();

private:
    // A source that is not playing, searched round the pool from where the last search stopped;
    // a new one when every source sounds.
    static Engine::AudioSource* GetFreeAudioSource();

    static Engine::Ref<Engine::GameObject> hostObject;
    static std::vector<Engine::Ref<Engine::AudioSource>> sfxSources;
    static Engine::Ref<Engine::AudioSource> musicSource;
    static int32_t sfxSourceIndex;
    static float sfxVolume;
};

}  // namespace Ostrel::Audio
