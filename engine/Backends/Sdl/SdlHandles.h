#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace Engine::SdlDetail {

// Owning handles for the SDL objects the backend keeps.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Marks a texture with a serial of its own (SDL user data), so that a drawing can tell a texture from a later one
// made at the same address. Main thread only, as all drawing is.
inline void GiveSerial(SDL_Texture* texture) {
    static uintptr_t next = 0;
    if (texture) SDL_SetTextureUserData(texture, reinterpret_cast<void*>(++next));
}

// A texture of the surface's pixels. Readable: streaming, so that the software renderer's own drawing can lock
// it and read them (its turned pictures); kept in ARGB8888 when the surface is. SDL's software copies treat
// streaming and static textures alike.
inline SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface, bool readable) {
    if (!readable || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return SDL_CreateTextureFromSurface(renderer, surface);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    return texture ? texture : SDL_CreateTextureFromSurface(renderer, surface);
}

}  // namespace Engine::SdlDetail
