#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Backends/Sdl/DrawCommands.h"
#include "engine/Backends/Sdl/Quad.h"
#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Backends/Sdl/TextCache.h"
#include "engine/Backends/Sdl/TextureBudget.h"
#include "engine/Backends/Sdl/TurnedDrawing.h"

namespace Engine {

// The frame's drawings as commands: fills and copies of quads, whole-pixel where they can be, turned, or as
// geometry; a radial fill as a pie of triangles. Recorded into the frame's recording, drawn later.
class DrawPrimitives {
public:
    // The renderer is the one textures are made on; the counters take the frame's copied pixels.
    DrawPrimitives(SDL_Renderer* renderer, bool software, TurnedDrawing& turned, DrawRecording& recording,
                   SdlRenderer::Counters& counters)
        : renderer(renderer), software(software), turned(turned), recording(recording), last(counters) {}

    void SetFrame(int64_t f) { frame = f; }
    void Record(DrawCommand command);
    void Fill(const Quad& quad, SDL_Color colour);
    // `opaqueInTexture`: the texels that are fully opaque.
    void Copy(SDL_Texture* texture, int textureWidth, int textureHeight, const Quad& quad, TexturePart part,
              SDL_Color colour, SDL_Rect opaqueInTexture = {});
    // A text block's inked part, `quad` being the whole block's place.
    void CopyInk(const void* owner, const TextCache::Block& block, const Quad& quad, SDL_Color colour);
    // A pie from twelve o'clock, clockwise, `amount` of the whole.
    void Radial(SDL_Texture* texture, const Quad& quad, float amount, SDL_Color colour);

    // The solid textures, for the texture budget: as the caches' Bytes, Uses, Evict and Clear.
    size_t SolidBytes(int64_t before) const;
    void SolidUses(std::vector<TextureBudget::Use>& uses) const;
    void EvictSolids(int64_t before);
    void ClearSolids() { solids.clear(); }

private:
    // A translucent rectangle of one colour on a software renderer, as a copy of a plain texture of exactly its
    // size: SDL's software blend-fill costs several multiplications a channel, its blending copy far less. False
    // when the rectangle is too small to be worth it or no texture could be made.
    bool SolidCopy(const SDL_Rect& r, SDL_Color colour);
    // A rectangle turned (or mirrored) but not skewed: turned into a plain picture and copied from that,
    // several times faster than SDL's filling of the two triangles texel by texel.
    bool TurnedCopy(SDL_Texture* texture, int tw, int th, const Quad& quad, TexturePart part, SDL_Color colour);
    // Records the vertices and indices gathered.
    void Geometry(SDL_Texture* texture, SDL_Color colour);
    void CountCopy(int64_t pixels, SDL_Color colour);

    SDL_Renderer* renderer;
    bool software;
    TurnedDrawing& turned;
    DrawRecording& recording;
    SdlRenderer::Counters& last;
    int64_t frame = 0;

    struct Solid {
        int Width;
        int Height;
        uint32_t Rgba;
        SdlDetail::TexturePtr Texture;
        int64_t LastUsed;
    };
    std::vector<Solid> solids;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_FPoint> rim;
};

}  // namespace Engine
