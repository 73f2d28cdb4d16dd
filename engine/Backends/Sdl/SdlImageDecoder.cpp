/*
 * Turns PNG or JPEG bytes into a tightly packed RGBA texture through SDL_image. Install loads the
 * library's two formats and hooks Decode into ImageDecoder; both hold the one LibraryTurn mutex,
 * so decodes on several threads run one after another. A failure returns null with SDL's reason in
 * the error string.
 */
#include "engine/Backends/Sdl/SdlImageDecoder.h"

#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Render/ImageDecoder.h"

namespace Engine {

std::shared_ptr<Texture> SdlImageDecoder::Decode(std::string_view bytes, ImageDecoder::Format format,
                                                 std::string& error) {
    // The SVG rasteriser of the renderer touches none of SDL_image's flags and needs no turn.
    std::lock_guard lock(LibraryTurn());
    // A view of the caller's bytes, not a copy, so they must stay alive until the load below,
    // whose argument 1 closes rw whether or not it succeeds.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    // Decoded as the format its header announced, so that no other decoder of the library sees the bytes.
    SdlDetail::SurfacePtr raw(IMG_LoadTyped_RW(rw, 1, format == ImageDecoder::Format::Png ? "PNG" : "JPG"));
    if (!raw) {
        error = std::string("the picture does not decode: ") + SDL_GetError();
        return nullptr;
    }
    // RGBA32 means the bytes lie as R, G, B, A in memory on either endianness.
    SdlDetail::SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->Width = rgba->w;
    texture->Height = rgba->h;
    // Rows are copied singly because a surface's pitch may exceed width * 4, while Pixels has no
    // padding.
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    texture->Pixels.resize(row * static_cast<size_t>(rgba->h));
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            texture->Pixels.data() + row * static_cast<size_t>(y),
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return texture;
}

std::mutex& SdlImageDecoder::LibraryTurn() {
    static std::mutex turn;
    return turn;
}

void SdlImageDecoder::Install() {
    std::lock_guard lock(LibraryTurn());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    ImageDecoder::SetHook(&SdlImageDecoder::Decode);
}

}  // namespace Engine
