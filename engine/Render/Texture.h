#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

// A picture made at run time (a download) rather than drawn from the content: its pixels, RGBA with 8 bits a
// channel, rows from the top.
struct Texture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes
};

}  // namespace Engine
