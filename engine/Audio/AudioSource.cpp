#include "engine/Audio/AudioSource.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"

namespace Engine {

namespace {
AudioOutput* currentOutput = nullptr;
}

AudioOutput* AudioOutput::Current() {
    return currentOutput;
}
void AudioOutput::SetCurrent(AudioOutput* output) {
    currentOutput = output;
}

AudioSource::~AudioSource() {
    if (playing)
        if (AudioOutput* output = AudioOutput::Current()) output->Stop(*this);
}

void AudioSource::SetVolume(float value) {
    // Kept in 0..1 like the original engine's sources.
    volume = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    if (playing)
        if (AudioOutput* output = AudioOutput::Current()) output->VolumeChanged(*this);
}

void AudioSource::Play() {
    // A disabled source, or one on an inactive object, stays silent.
    const GameObject* go = GetGameObject();
    if (!Enabled() || !go || !go->ActiveInHierarchy()) return;
    if (!clip) {
        Stop();
        return;
    }
    playing = true;
    startedAt = Time::GameTime();
    if (AudioOutput* output = AudioOutput::Current()) output->Play(*this);
}

void AudioSource::Stop() {
    if (!playing) return;
    playing = false;
    if (AudioOutput* output = AudioOutput::Current()) output->Stop(*this);
}

bool AudioSource::IsPlaying() const {
    if (!playing || !clip) return false;
    if (const AudioOutput* output = AudioOutput::Current()) return output->IsPlaying(*this);
    // Headless: the clip sounds for its length in game time.
    return loop || Time::GameTime() - startedAt < static_cast<double>(clip->Length());
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace Engine
