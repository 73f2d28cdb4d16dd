#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Backends/Sdl/AssetSource.h"

namespace Engine {

class SdlRenderer;
class World;

// Draws frames with SDL's software renderer into a picture in memory: no window, display or video driver needed.
// Screenshots and tests use it.
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height, AssetSource assets, FontFiles fonts = FontFiles::Default());
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when the picture or the renderer could not be made (Error() says why).
    bool Valid() const;
    const std::string& Error() const { return error; }
    int Width() const { return width; }
    int Height() const { return height; }

    // Draws the world's frame (see SdlRenderer::Draw); the application's screen should have this picture's size.
    void Render(World& world);

    // The pixel at column x, row y (row 0 at the top, as in the image file) as 0xRRGGBBAA.
    uint32_t Pixel(int x, int y) const;
    bool SavePng(const std::string& file, std::string& error) const;

    SdlRenderer& Drawer();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int width;
    int height;
    std::string error;
};

}  // namespace Engine
