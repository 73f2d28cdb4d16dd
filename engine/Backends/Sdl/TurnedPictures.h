#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/TextureBudget.h"

namespace Engine {

// The software renderer's turned pictures (a rectangle turned about its centre, perhaps mirrored and scaled),
// turned by hand, nearest texel per pixel centre as SDL's nearest turn, over the pixels of the turned picture's
// box cut to the circle its ink reaches (the box is up to twice the picture's area).
//
// Into the screen's own pixels, the turn is blended as it is turned, in one pass, with SDL's own arithmetic for a
// blending copy: the very pixels a copy of the turned picture would give, without the picture. SDL's rotating copy
// makes, clears and frees a surface the size of the whole box on every draw, turns into it and blends all of it;
// its modulating blend then costs a division per channel and pixel.
//
// Into a render target, whose pixels cannot be reached, the turn goes into a kept texture once per change of
// the turn, and what is drawn is a plain blending copy of that: a frame's changed rectangles cut it without
// changing a pixel it draws.
class TurnedPictures {
public:
    explicit TurnedPictures(SDL_Renderer* renderer) : renderer(renderer) {}

    struct Turn {
        SDL_Texture* Source = nullptr;
        uint64_t Serial = 0;                    // the source's identity
        SDL_Rect Src{};                         // texels of the source
        SDL_FRect Dst{};                        // the unturned rectangle on the screen
        double Angle = 0.0;                     // degrees clockwise on the screen, about Dst's centre
        SDL_RendererFlip Flip = SDL_FLIP_NONE;  // mirrored before it is turned
    };
    struct Placed {
        SDL_Texture* Texture = nullptr;  // null: the turn inks nothing
        SDL_Rect Src{};                  // the part of the texture that holds it
        SDL_Rect Dst{};                  // where that goes, pixel for pixel
    };
    // Turns the picture and blends it with colour `mod` straight into `target` (32-bit ARGB8888 or RGB888),
    // within `clip` (its pixels); the turn's rectangle is placed at `origin` of the target. False, drawing
    // nothing, when the target's or the source's pixels are not ones this reads and writes.
    bool BlendInto(SDL_Surface* target, const SDL_Rect& clip, SDL_Point origin, const Turn& turn, SDL_Color mod,
                   int64_t frame);
    // Whether BlendInto takes unmodulated copies too: SDL's plain blending blit differs from processor to
    // processor, and only the x86 one is copied here (elsewhere BlendInto takes modulated copies only).
#if defined(__x86_64__) || defined(__i386__)
    static constexpr bool BlendsPlainCopies = true;
#else
    static constexpr bool BlendsPlainCopies = false;
#endif

    // The pixels BlendInto and Get's texture can ink for the turn (its box cut to the circle its ink reaches; empty
    // for a clear picture). Nothing when the source's pixels cannot be read.
    std::optional<SDL_Rect> InkedBounds(const Turn& turn, int64_t frame);

    // The turned picture, turned now unless it already is at this turn. Nothing when the source's pixels cannot
    // be read (a texture that is not streaming ARGB8888): draw it the renderer's way then.
    std::optional<Placed> Get(const Turn& turn, int64_t frame);

    // Drops the textures not used since frame `oldestKept`.
    void Evict(int64_t oldestKept);
    void Clear() {
        entries.clear();
        inks.clear();
    }
    // The turned textures kept, as the renderer's texture budget counts them.
    void Uses(std::vector<TextureBudget::Use>& out) const;
    // Of the textures last drawn before frame `before` (all of them by default).
    size_t Bytes(int64_t before = INT64_MAX) const;
    // Pixels turned since the start (into a texture or the screen; a still frame turns none into a texture).
    int64_t PixelCount() const {
        return pixelCount;
    }

    // How far from the centre of `src` the ink of ARGB8888 pixels reaches, in texels (to the far corner of the
    // farthest texel whose alpha is not zero); 0 when there is none.
    static float InkRadius(const uint32_t* pixels, int pitchPixels, const SDL_Rect& src);
    // Turns the texels of the turn's Src into `out` (pitch in pixels), which holds the rectangle `area` of the
    // screen: each pixel within `radius` of the turn's centre takes the texel under its centre (clear outside
    // the picture), every other pixel is cleared.
    static void Draw(const uint32_t* texels, int pitchPixels, const Turn& turn, float radius, uint32_t* out,
                     int outPitch, const SDL_Rect& area);

private:
    struct Ink {
        uint64_t Serial;
        SDL_Rect Src;
        float Radius;  // in texels of the source
        int64_t LastUsed;
    };
    struct Source {
        const uint32_t* Texels;
        int PitchPixels;
    };
    // The source's pixels, locked (unlock with SDL_UnlockTexture); nothing when they cannot be read.
    static std::optional<Source> Lock(const Turn& turn);
    // The picture's measured ink, marked used in `frame`; null when not measured yet.
    Ink* FindInk(const Turn& turn, int64_t frame);
    float InkOf(const Turn& turn, const Source& source, int64_t frame);
    // Measured once per picture.
    std::vector<Ink> inks;

    struct Entry {
        uint64_t Serial;
        SDL_Rect Src;
        Turn Drawn;  // what the texture holds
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
