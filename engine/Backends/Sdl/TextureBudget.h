#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// Where a renderer's caches of textures are cut so that the textures kept beyond the current frame's stay within
// a number of bytes, the least recently drawn going first. What the current frame drew always stays, whatever it
// weighs: a screen drawn frame after frame never loses a texture it draws and never makes one again.
class TextureBudget {
public:
    struct Use {
        int64_t LastUsed;  // the frame that last drew the texture
        size_t Bytes;
    };
    // The oldest frame whose textures stay: those last drawn before it go. Textures last drawn in one frame stay or
    // go together. `uses` is reordered.
    static int64_t OldestKept(std::vector<Use>& uses, size_t budget, int64_t frame);

    // A texture's pixels, four bytes each.
    static size_t BytesOf(int width, int height) {
        return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
    }
};

}  // namespace Engine
