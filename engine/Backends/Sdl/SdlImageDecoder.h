#pragma once

namespace Engine {

// Installs SDL_image as the engine's picture decoder (ImageDecoder::SetHook); headless runs use it too, since it
// needs no display. Call on the main thread; decoding happens there.
class SdlImageDecoder {
public:
    static void Install();
};

}  // namespace Engine
