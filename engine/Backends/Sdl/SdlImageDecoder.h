#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Render/ImageDecoder.h"

namespace Engine {

// Installs SDL_image as the engine's picture decoder (ImageDecoder::SetHook); headless runs use it too, since it
// needs no display. Call on the main thread; decoding runs on download threads, one picture at a time.
class SdlImageDecoder {
public:
    static void Install();
    // The hook itself: bytes of the given format into pixels, or null with the reason.
    static std::shared_ptr<Texture> Decode(std::string_view bytes, ImageDecoder::Format format, std::string& error);
    // Held around every PNG or JPEG call into SDL_image, on any thread: its loaders and its PNG writer all
    // rewrite the library's initialisation flags, unguarded.
    static std::mutex& LibraryTurn();
};

}  // namespace Engine
