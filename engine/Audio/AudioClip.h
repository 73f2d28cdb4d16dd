#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// A sound: interleaved 16-bit PCM in Samples, or an OGG Vorbis file in Encoded that the output decodes.
struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    int Channels = 1;
    std::vector<int16_t> Samples;
    // The file's bytes are not the clip's own: they live as long as the program (they are built into it).
    std::span<const uint8_t> Encoded;
    // An encoded clip's decoded length, known without decoding it (a headless run never does).
    size_t EncodedFrames = 0;
    // Decoded a little at a time while it plays instead of whole beforehand: for a long track. The output has one
    // such stream; a streamed clip started on another source takes it over.
    bool Streamed = false;

    size_t Frames() const {
        if (!Encoded.empty()) return EncodedFrames;
        return Channels > 0 ? Samples.size() / static_cast<size_t>(Channels) : 0;
    }

    // Length in seconds.
    float Length() const {
        if (SampleRate <= 0 || Channels <= 0) return 0.0f;
        return static_cast<float>(Frames()) / static_cast<float>(SampleRate);
    }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace Engine
