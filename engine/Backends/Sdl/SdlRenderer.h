#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/Backends/Sdl/AssetSource.h"
#include "engine/Math/Color.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

class World;

// Draws a world's frame through an SDL renderer: the sprites and text labels of the world in sorting order through
// the main camera, then every enabled canvas in scene order, each in hierarchy order. Pictures and text are
// rasterised once and kept while they are drawn unchanged: dropped after EvictAfterFrames frames unused, and beyond
// KeptTextureBytes of textures that the last frame did not draw, the least recently drawn first.
class Text;

class SdlRenderer {
public:
    // The renderer is borrowed; it must outlive this drawer (textures are made on it).
    SdlRenderer(SDL_Renderer* renderer, AssetSource assets, FontFiles fonts = FontFiles::Default());
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the frame of the world (which must be the current one) into the renderer's viewport, whose size is
    // taken to be the application's screen. Nothing is presented.
    void Draw(World& world);
    // What a frame of the world is drawn over: its main camera's backdrop, black without one.
    static Color Backdrop(const World& world);
    // Draw in two steps, for a target that keeps its last picture while nothing is drawn on it (a browser's
    // canvas): Prepare records the frame and says whether it differs from the last one drawn (always after
    // Invalidate); only then does DrawPrepared draw it, and the target may be cleared in between. A frame found
    // the same is not drawn at all.
    bool Prepare(World& world);
    void DrawPrepared();

    // The surface a software renderer made on it draws to (SDL_CreateSoftwareRenderer's), so that drawings that
    // are faster done by hand are done straight into its pixels; a software window's surface is found without.
    void DrawsInto(SDL_Surface* surface);

    // Forgets every texture (after the renderer lost them).
    void ClearCaches();

    // Incremental drawing, for a target that keeps its pixels between frames (the software renderer's window
    // surface): each frame redraws only the rectangles where its drawing differs from the frame before, which is
    // exact, since every other pixel would go through the same drawing in the same order again. Off by default.
    void SetIncremental(bool on);
    // A picture whose drawn size changes (a scale tween) is drawn from the raster nearest in size it already has,
    // scaled, instead of rasterising sizes on the way (SpriteCache::SetScaleWhileChanging). Off by default: for
    // an accelerated renderer, whose scaled copies cost nothing.
    void SetScaleWhileChanging(bool on);
    // The pictures of hidden screens (a popup not open) are rasterised ahead on a thread of their own, at the size
    // they have standing still, so that a popup's first opening finds them made (SpriteCache::Warm). Off by
    // default; nothing is warmed without threads (the web page).
    void SetWarming(bool on);
    // Waits until the pictures asked for are rasterised; the next frame takes them (tests and benchmarks).
    void FinishWarming();
    // The next frame is drawn whole (the target's pixels were lost or changed by someone else).
    void Invalidate();

    struct Counters {
        int64_t Frames = 0;
        int64_t Rasters = 0;          // pictures rasterised since the start, in frames
        int64_t WarmedRasters = 0;    // pictures rasterised ahead since the start (SetWarming)
        int64_t Layouts = 0;          // labels laid out since the start
        int64_t TurnedPixels = 0;     // pixels of turned pictures turned by hand since the start (software)
        int Sprites = 0;              // world sprites drawn in the last frame
        int Labels = 0;               // world text labels drawn in the last frame
        int Images = 0;               // canvas images drawn in the last frame
        int Texts = 0;                // canvas texts drawn in the last frame
        int ScaledCopies = 0;         // copies in the last frame whose picture was not drawn at its raster's own size
        int64_t ModulatedPixels = 0;  // pixels copied with a colour or alpha modulation in the last frame
        int64_t CopiedPixels = 0;     // all pixels copied or filled in the last frame
        int64_t DamagedPixels = 0;    // pixels redrawn in the last frame (all of them unless incremental)
        int64_t BasePixels = 0;       // pixels of the kept lower layers recomposed in the last frame (incremental)
        int BaseCopies = 0;           // rectangles of the last frame drawn over a copy of the kept lower layers
        size_t CachedRasters = 0;
        size_t CachedTexts = 0;
        size_t CachedBytes = 0;  // pixels of every texture kept: rasters, text blocks, turned copies, solids
    };
    Counters Stats() const;

    // The size in pixels of the text block last drawn for a canvas label (0 x 0 when none): what the label's
    // rectangle must hold.
    struct TextSize {
        int Width = 0;
        int Height = 0;
    };
    TextSize DrawnTextSize(const Text& label) const;

    static constexpr int EvictAfterFrames = 300;
    // The textures kept beyond those the frame drew: the screens a player goes back and forth between (a popup's
    // opening and closing, the shop's scrolled rows) stay drawn from memory, while a long automation run that
    // shows ever new boards, labels and sizes stays within bounds. A frame's own textures always stay, whatever
    // they weigh, so a screen drawn frame after frame never loses one.
    static constexpr size_t KeptTextureBytes = size_t{64} << 20;
    // Another budget than KeptTextureBytes (tests).
    void SetKeptTextureBytes(size_t bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
