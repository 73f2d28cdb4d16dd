#pragma once

#include <memory>
#include <string>

#include "engine/Audio/AudioSource.h"

namespace Engine {

// The player's sound: SDL_mixer, each source on a mixer channel of its own, each clip decoded (OGG Vorbis) or
// converted once to the device's format; a streamed clip on the mixer's music stream instead, decoded as it plays.
// Install it with AudioOutput::SetCurrent after Open succeeded; without a device the game runs silently as it
// does headless.
class SdlAudio : public AudioOutput {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default device; false (error says why) when there is none.
    bool Open(std::string& error);
    // Opens it as Open does, but on a thread of its own (where threads are to be had), and is the current output
    // from now on: a device, or the search for one that is not there, can take a tenth of a second, which the
    // first frames need not wait for. A call that needs the device waits for the opening to end; without a device
    // this stops being the current output (logged), and the game runs silently.
    void OpenInBackground();
    // Settles an opening that has ended by now, without waiting for one that has not.
    void Poll();
    bool IsOpen() const;

    // Holds every channel while the application is in the background.
    void SetPaused(bool paused);
    void SetHeld(bool held) override;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void VolumeChanged(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    double DecodedLength(const AudioSource& source) const override;

    int ChannelCount() const;

private:
    // Waits for a pending opening and takes in what it found.
    void Settle() const;
    void SetSilenced(bool paused, bool held);
    void PlayStreamed(AudioSource& source);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
