#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "engine/Backends/Sdl/TurnedPictures.h"

namespace Engine {

// The software renderer's copies of a picture with a colour or alpha (a popup fading) or scaled (a panel growing)
// blended by hand straight into the screen's pixels, with the arithmetic and texel choice of SDL's own blit for
// them: SDL makes those copies in its generic per-pixel C, a division per channel and pixel, several times slower
// than the same sums four pixels at a time; its plain blending copy takes two pixels at a time where these take
// four. Copies whose texels SDL picks by where they are cut (a scaled copy clipped) are left to it.
class ScreenCopies {
public:
    // The surface a software renderer draws into and where in it: the clip (the renderer's clip rectangle within
    // its viewport, in the surface's pixels) and the viewport's corner.
    struct Screen {
        SDL_Surface* Surface = nullptr;
        SDL_Rect Clip{};
        SDL_Point Origin{};
        bool Empty = false;  // the clip holds no pixel: nothing is drawn
    };
    // Nothing when the renderer draws into a render target (whose pixels cannot be reached) or no surface is known;
    // `screen` is the surface the renderer draws into when the caller knows it. What the renderer has queued is
    // drawn first, so that what is blended by hand goes over it.
    static std::optional<Screen> Find(SDL_Renderer* renderer, SDL_Surface* screen);

    struct Pixels {
        const uint32_t* Texels;
        int PitchPixels;
    };
    // The texture's pixels, locked (unlock with SDL_UnlockTexture), when it is a streaming ARGB8888 texture that
    // holds `src`.
    static std::optional<Pixels> Lock(SDL_Texture* texture, const SDL_Rect& src);

    // Copies texels `src` of `texture` onto rectangle `dst` of the screen (relative to its origin) with colour
    // `mod`, blending. False, drawing nothing, when the copy is one left to SDL.
    static bool BlendInto(const Screen& screen, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                          SDL_Color mod);
    // Whether unscaled copies without a colour are taken too: only where SDL's plain blending blit is the one copied
    // (the x86 one).
    static constexpr bool TakesPlainCopies = TurnedPictures::BlendsPlainCopies;
    // The rectangle SDL's software renderer copies onto for a copy to `dst`.
    static SDL_Rect Placed(const SDL_FRect& dst) {
        return {static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    }
};

}  // namespace Engine
