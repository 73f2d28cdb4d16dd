#pragma once

#include <map>
#include <memory>

#include "engine/Audio/AudioSource.h"

namespace TestSupport {

// A silent clip of that length (1000 samples a second).
inline Engine::AudioClipRef SilentClip(int milliseconds) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->SampleRate = 1000;
    clip->Samples.assign(static_cast<size_t>(milliseconds), 0);
    return clip;
}

// Stands in for the mixer: counts the calls and answers IsPlaying as told.
class RecordingOutput : public Engine::AudioOutput {
public:
    void Play(Engine::AudioSource& s) override { ++plays[&s]; }
    void Stop(Engine::AudioSource& s) override { ++stops[&s]; }
    void VolumeChanged(Engine::AudioSource& s) override { ++volumeChanges[&s]; }
    bool IsPlaying(const Engine::AudioSource&) const override { return deviceSounds; }
    void SetHeld(bool value) override { held = value; }
    double DecodedLength(const Engine::AudioSource&) const override { return 0.0; }

    std::map<const Engine::AudioSource*, int> plays, stops, volumeChanges;
    bool deviceSounds = true;
    bool held = false;
};

}  // namespace TestSupport
