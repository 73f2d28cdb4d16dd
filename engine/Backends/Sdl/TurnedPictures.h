#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Backends/Sdl/SdlHandles.h"

namespace Engine {

// The software renderer's turned pictures (a rectangle turned about its centre, perhaps mirrored and scaled),
// each turned by hand into a texture of its own once per change of its turn, and copied from there.
//
// SDL's rotating copy makes, clears and frees a surface the size of the turned picture's whole box on every
// draw, turns the picture into it and blends all of that box. Here the turn goes into a kept texture cut to the
// circle the picture's ink reaches (a turned picture's box is up to twice its area), nearest texel per pixel
// centre as SDL's nearest turn, and what is drawn is a plain blending copy of it: a frame's changed rectangles
// cut that copy without changing a pixel it draws.
class TurnedPictures {
public:
    explicit TurnedPictures(SDL_Renderer* renderer) : renderer(renderer) {}

    struct Turn {
        SDL_Texture* Source = nullptr;
        uint64_t Serial = 0;  // the source's identity
        SDL_Rect Src{};       // texels of the source
        SDL_FRect Dst{};      // the unturned rectangle on the screen
        double Angle = 0.0;   // degrees clockwise on the screen, about Dst's centre
        SDL_RendererFlip Flip = SDL_FLIP_NONE;  // mirrored before it is turned
    };
    struct Placed {
        SDL_Texture* Texture = nullptr;  // null: the turn inks nothing
        SDL_Rect Src{};                  // the part of the texture that holds it
        SDL_Rect Dst{};                  // where that goes, pixel for pixel
    };
    // The turned picture, turned now unless it already is at this turn. Nothing when the source's pixels cannot
    // be read (a texture that is not streaming ARGB8888): draw it the renderer's way then.
    std::optional<Placed> Get(const Turn& turn, int64_t frame);

    // Drops the textures not used since frame `oldestKept`.
    void Evict(int64_t oldestKept);
    void Clear() { entries.clear(); }
    // Pixels turned into the textures since the start (a still frame turns none).
    int64_t PixelCount() const { return pixelCount; }

    // How far from the centre of `src` the ink of ARGB8888 pixels reaches, in texels (to the far corner of the
    // farthest texel whose alpha is not zero); 0 when there is none.
    static float InkRadius(const uint32_t* pixels, int pitchPixels, const SDL_Rect& src);
    // Turns the texels of the turn's Src into `out` (pitch in pixels), which holds the rectangle `area` of the
    // screen: each pixel within `radius` of the turn's centre takes the texel under its centre (clear outside
    // the picture), every other pixel is cleared.
    static void Draw(const uint32_t* texels, int pitchPixels, const Turn& turn, float radius, uint32_t* out, int outPitch,
                     const SDL_Rect& area);

private:
    struct Entry {
        uint64_t Serial;
        SDL_Rect Src;
        float InkRadius;  // in texels of the source
        Turn Drawn;       // what the texture holds
        Placed Place;
        SdlDetail::TexturePtr Texture;
        int TextureWidth;  // room for every turn of the picture at its size
        int TextureHeight;
        int64_t LastUsed;
    };

    SDL_Renderer* renderer;
    std::vector<Entry> entries;
    int64_t pixelCount = 0;
};

}  // namespace Engine
