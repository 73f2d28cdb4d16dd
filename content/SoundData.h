#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Content {

// One synthesised clip: 16-bit mono PCM, made by tools/make-sounds.cpp when the game is built.
struct SoundData {
    const char* Name;
    int SampleRate;
    const int16_t* Samples;
    size_t Count;
};

std::span<const SoundData> SoundClips();

}  // namespace Content
