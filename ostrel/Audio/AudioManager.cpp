/*
 * Plays effects and music through sources added to one host object. Init has to come first; after
 * that PlaySFX takes an idle source from the pool or adds one, while PlayMusic keeps reusing a
 * single looping source.
 */
#include "ostrel/Audio/AudioManager.h"

#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"

namespace Ostrel::Audio {

using Engine::AudioSource;

Engine::Ref<Engine::GameObject> AudioManager::hostObject;
std::vector<Engine::Ref<AudioSource>> AudioManager::sfxSources;
Engine::Ref<AudioSource> AudioManager::musicSource;
int32_t AudioManager::sfxSourceIndex = 0;
float AudioManager::sfxVolume = 1.0f;

void AudioManager::Init() {
    if (!hostObject) {
        // Whatever lived on a lost host went with it.
        sfxSources.clear();
        musicSource.Reset();
        sfxSourceIndex = 0;
    }
    Engine::GameObject* host = Engine::GameObject::Create("[AudioManager]");
    if (!host) return;
    Engine::GameObject::DontDestroyOnLoad(host);
    hostObject = host;
}

void AudioManager::PlaySFX(const Engine::AudioClipRef& clip, int32_t maxInstances) {
    if (!clip) return;
    if (!hostObject) {
        Engine::Log::Error("AudioManager: PlaySFX before Init");
        return;
    }
    // Each sounding copy of the clip uses up one of the allowed instances: with 2, the first copy
    // lowers the count to 1 and the second makes the call return.
    if (maxInstances > 0) {
        for (const auto& source : sfxSources) {
            if (!source || source->Clip() != clip || !source->IsPlaying()) continue;
            if (maxInstances == 1) return;
            --maxInstances;
        }
    }
    AudioSource* source = GetFreeAudioSource();
    source->SetClip(clip);
    // Set on each play, so a newly added source also gets the current volume.
    source->SetVolume(sfxVolume);
    source->Play();
}

AudioSource* AudioManager::GetFreeAudioSource() {
    const int32_t n = static_cast<int32_t>(sfxSources.size());
    for (int32_t i = 0; i < n; ++i) {
        AudioSource* source = sfxSources[static_cast<size_t>(sfxSourceIndex)].Get();
        // The index stays on the source returned; if that one still sounds at the next search, the
        // loop steps past it. Lost sources are skipped but keep their place.
        if (source && !source->IsPlaying()) return source;
        if (++sfxSourceIndex == n) sfxSourceIndex = 0;
    }
    // A full round without a hit brings the index back to where it began, so it stays valid as the
    // pool grows.
    AudioSource* added = hostObject->AddComponent<AudioSource>();
    sfxSources.emplace_back(added);
    return added;
}

void AudioManager::PlayMusic(const Engine::AudioClipRef& clip) {
    if (!clip) return;
    if (!musicSource) {
        if (!hostObject) {
            Engine::Log::Error("AudioManager: PlayMusic before Init");
            return;
        }
        // Made on the first music request and kept apart from the pool, so effects never take it.
        musicSource = hostObject->AddComponent<AudioSource>();
    }
    musicSource->SetClip(clip);
    musicSource->SetLoop(true);
    musicSource->Play();
}

void AudioManager::SetSFXVolume(float volume) {
    sfxVolume = volume;
    for (const auto& source : sfxSources)
        if (source) source->SetVolume(volume);
}

void AudioManager::SetMusicVolume(float volume) {
    if (musicSource) musicSource->SetVolume(volume);
}

// Returns to the state before Init, so PlaySFX logs an error until Init runs again.
void AudioManager::ResetForTests() {
    hostObject.Reset();
    sfxSources.clear();
    musicSource.Reset();
    sfxSourceIndex = 0;
    sfxVolume = 1.0f;
}

namespace {
const Engine::ProcessState::Entry soundSourcesReset{"sound sources", Engine::ProcessState::Scope::Session,
                                                    Engine::ProcessState::FrameworkRank, &AudioManager::ResetForTests};
}  // namespace

}  // namespace Ostrel::Audio
