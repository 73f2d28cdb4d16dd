#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Content {

// One clip as built by tools/sound/make_sounds.py: an OGG Vorbis file, with the rate, channels and length in
// frames that decoding it gives.
struct SoundData {
    const char* Name;
    const unsigned char* Ogg;
    size_t Size;
    int SampleRate;
    int Channels;
    size_t Frames;
};

std::span<const SoundData> SoundClips();

}  // namespace Content
