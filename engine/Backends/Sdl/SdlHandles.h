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

}  // namespace Engine::SdlDetail
