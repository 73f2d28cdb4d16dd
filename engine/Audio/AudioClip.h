/*
 * Holds a decoded sound in memory, shared read-only through AudioClipRef.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Decoded sound: interleaved 16-bit PCM.
struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    int Channels = 1;
    std::vector<int16_t> Samples;

    // Length in seconds.
    float Length() const {
        if (SampleRate <= 0 || Channels <= 0) return 0.0f;
        // Samples counts every channel: 88200 stereo samples are 44100 frames, which last one
        // second at 44100 Hz.
        return static_cast<float>(Samples.size() / static_cast<size_t>(Channels)) / static_cast<float>(SampleRate);
    }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace Engine
