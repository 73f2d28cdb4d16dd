#pragma once

#include "engine/Audio/AudioClip.h"
#include "engine/Core/Component.h"

namespace Engine {

class AudioSource;

// Where sources send their sound: the SDL mixer in the player; nothing in headless runs, where a source
// "plays" for its clip's length in game time.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void VolumeChanged(AudioSource& source) = 0;
    // Whether the device still sounds the source (a device may end a clip a little early or late).
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    // Silences every sound while something covers the game (a full-screen ad), each kept where it stood; what
    // starts meanwhile is not heard. Apart from the application's own pause in the background.
    virtual void SetHeld(bool held) = 0;
    // Diagnostics: the length in seconds of the source's clip as the device decoded it, 0 before it did.
    virtual double DecodedLength(const AudioSource& source) const = 0;

    static AudioOutput* Current();
    static void SetCurrent(AudioOutput* output);
};

// Plays one clip at a time, optionally looping.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    AudioClipRef Clip() const { return clip; }
    void SetClip(AudioClipRef value) { clip = std::move(value); }
    float Volume() const { return volume; }
    void SetVolume(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }

    // Plays the clip from its start (restarting it if it plays already).
    void Play();
    void Stop();
    bool IsPlaying() const;

    void OnDisable() override;

private:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playing = false;
    double startedAt = 0.0;  // game time
};

}  // namespace Engine
