#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Backends/Sdl/AssetSource.h"
#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/TextureBudget.h"
#include "engine/Math/Color.h"
#include "engine/Render/Sprite.h"

namespace Engine {

// The rasters of the sprites' SVG pictures, made at the size they are drawn at and kept while they are used.
//
// A picture seen for the first time, or drawn at one size for a few frames running, is rasterised at exactly that
// size, so still frames are pixel-exact; while it changes size (a scale tween) the size is rounded up to a bucket of
// eight steps per octave, so a tween rasterises a handful of times at most and then draws from the cache.
class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, AssetSource assets);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Raster {
        SDL_Texture* Texture = nullptr;  // null: the picture is missing, draw Placeholder instead
        int Width = 0;                   // the texture's size (the picture keeps its own aspect inside the request)
        int Height = 0;
        bool Tinted = false;  // the tint asked for is in the pixels already: draw it unmodulated
        SDL_Rect Opaque{};    // a rectangle of the texture whose pixels are all fully opaque (may be empty)
    };
    // The texture to draw the sprite with at about width x height pixels in frame `frame`, tinted by `tint`
    // (multiplied into every channel, alpha included). A tint held for a few frames at one size is baked into a
    // raster of its own, since the software renderer's modulating blit is several times slower than its plain
    // one; a changing tint (a fade) is left to the renderer's colour modulation.
    // fullWidth x fullHeight, when larger, is the size the picture is on its way to (a popup growing in, or the size
    // it shrinks away from): while its drawn size changes, it is drawn from a raster of at most that size, scaled
    // down, and the first raster it needs is made at that size, so that a popup's opening rasterises its pictures
    // once (none when it was open lately) instead of at every size bucket on the way. Not with SetScaleWhileChanging.
    Raster Get(const Sprite& sprite, float width, float height, int64_t frame, SDL_Color tint = {255, 255, 255, 255},
               float fullWidth = 0.0f, float fullHeight = 0.0f);

    // A fresh raster of exactly width x height pixels, for composing into other pictures (inline sprites of text).
    // Null when the picture is missing.
    SdlDetail::SurfacePtr Rasterise(const Sprite& sprite, int width, int height);
    // The same raster, made once and kept (until Evict finds it unused since, or Clear): labels with a coin in them
    // are laid out again whenever their words change, and a popup's first frame lays out many of them. The surface
    // belongs to the cache and stays valid until the next call of Evict or Clear. Null when the picture is missing.
    SDL_Surface* InlineRaster(const Sprite& sprite, int width, int height);

    // The stand-in colour of a missing picture: the same for the same name, light enough to be tinted.
    static Color Placeholder(const Sprite& sprite);
    // The bucket a drawn size is rounded up to while it changes.
    static int BucketSize(float pixels);
    // The SVG text with its root element sized to exactly width x height pixels and told to fill that box
    // (preserveAspectRatio="none"), so that the rasteriser's scale is exactly 1 and its picture exactly that
    // size: asked for a size, SDL_image scales the document's own size by a float ratio and rounds the result
    // up, which makes some sizes a pixel larger (54 -> 55) and every copy of them a scaled one. A document
    // without a root element, or without a viewBox and numeric size to make one from, comes back unchanged.
    // With rows >= 0: only rows firstRow to firstRow + rows of that picture (its viewBox cut to their band), a
    // document of width x rows pixels; empty when the document cannot be read so.
    static std::string SizedSvg(std::string_view svg, int width, int height, int firstRow = 0, int rows = -1);

    // While a picture's drawn size changes, draw the raster nearest in size that it already has (the smallest one
    // at least as large, else the largest if it is at least half the size), to be scaled at drawing, instead of
    // rasterising the size's bucket; its exact size is rasterised once it has held for a few frames, as always. For a
    // renderer whose scaled copies cost nothing (a GPU): a popup's panel tween then rasterises once at its first size,
    // not at every bucket on the way. Off by default.
    void SetScaleWhileChanging(bool on) { scaleWhileChanging = on; }

    // While gathering, a raster that Get would make is only noted, and Get answers as for a missing picture;
    // RasteriseGathered then makes every noted raster at once (on several threads where there are) and keeps it
    // as Get would have. A frame of new pictures (the first one, a popup's opening) is then walked twice instead
    // of rasterising its pictures one after the other. Returns how many it noted.
    void SetGathering(bool on) { gathering = on; }
    size_t RasteriseGathered(int64_t frame);

    // Rasterises a picture not on screen yet (a hidden popup's) at width x height on a thread of its own, unless it
    // has a raster of that size or that size was asked for once already, so that its first drawing finds it made. Such
    // a raster is kept while unused, until the texture budget needs the room. TakeWarmed, on the drawing's thread,
    // makes the textures of those finished since. Without threads (the web page), TakeWarmed rasterises them a
    // band of rows at a time, a few milliseconds' worth in each frame that makes no picture of its own.
    void Warm(const Sprite& sprite, float width, float height);
    void TakeWarmed(int64_t frame);
    // How many rasters were made by warming (not counted in RasterCount).
    int64_t WarmedCount() const { return warmedCount; }
    // Waits until every picture asked for is rasterised (tests and benchmarks).
    void FinishWarming();

    // Drops rasters not used since frame `oldestKept` (but those warmed, with keepWarmed), and what is kept of
    // pictures made at run time that have none left (their pixels).
    void Evict(int64_t oldestKept, bool keepWarmed = false);
    void Clear();
    // The rasters kept, as the renderer's texture budget counts them.
    void Uses(std::vector<TextureBudget::Use>& out) const;
    // Of the rasters last drawn before frame `before` (all of them by default).
    size_t Bytes(int64_t before = INT64_MAX) const;

    // How many rasters were made (tests and benchmarks check that still frames make none).
    int64_t RasterCount() const { return rasterCount; }
    size_t CachedRasters() const;

private:
    struct Entry {
        int Width;  // as requested
        int Height;
        uint32_t Tint;  // RGBA baked into the pixels; plainTint for none
        int TextureWidth;
        int TextureHeight;
        SdlDetail::TexturePtr Texture;
        int64_t LastUsed;
        SDL_Rect Opaque;
        bool Warmed = false;  // made ahead: not dropped for being unused
    };
    // A raster kept for composing into text.
    struct Inline {
        int Width;
        int Height;
        SdlDetail::SurfacePtr Surface;
        int64_t LastUsed;
    };
    // A size asked for in every frame from First to Last.
    struct Request {
        int Width;
        int Height;
        uint32_t Tint;
        int64_t First;
        int64_t Last;
    };
    struct Source {
        std::optional<std::string_view> Bytes;
        std::shared_ptr<const Texture> Pixels;  // a picture made at run time instead of bytes
        bool Looked = false;
        bool Broken = false;  // the bytes did not rasterise; warned once
        std::vector<Entry> Entries;
        std::vector<Request> Requests;
        std::vector<std::pair<int, int>> WarmAsked;  // the sizes asked for ahead, once each
        double RowMs = 0.0;                          // what a row of its last band took (warming by bands)
        std::vector<Inline> Inlines;
    };
    struct SpriteLink {
        std::string SourcePath;  // to notice a sprite object reused for another picture
        Source* Target;
        int64_t LastUsed;
    };

    // A raster Get would have made, noted while gathering.
    struct Wanted {
        Source* Target;
        const std::string* Path;  // the sprite's, alive while the frame is walked
        int Width;
        int Height;
        SdlDetail::SurfacePtr Surface;
    };

    static SDL_Rect OpaqueCore(SDL_Surface* surface);
    // The raster made for Get's request, kept as a texture.
    Raster Keep(Source& source, const std::string& path, int width, int height, SdlDetail::SurfacePtr surface,
                int64_t frame);
    Source& SourceOf(const Sprite& sprite);
    SdlDetail::SurfacePtr RasteriseSource(Source& source, const std::string& path, int width, int height);
    // The SVG document rasterised at exactly width x height, in the renderer's pixel format; any thread.
    // rows >= 0: only that band of it (SizedSvg).
    static SdlDetail::SurfacePtr RasteriseSvg(std::string_view svg, int width, int height, int firstRow = 0,
                                              int rows = -1);
    Entry MakeEntry(SDL_Surface* surface, int width, int height, uint32_t tint, int64_t frame);
    // A copy of a raster's pixels, read back from its texture (a software renderer's streaming one); null
    // where they cannot be read.
    static SdlDetail::SurfacePtr PixelsOf(const Entry& e);
    SdlDetail::SurfacePtr ScalePixels(Source& source, const std::string& path, int width, int height);
    const Entry* Find(const Source& source, int width, int height, uint32_t tint) const;
    // For how many frames running the size (and tint) has been asked for, this one included.
    static int64_t SteadyFrames(Source& source, int width, int height, uint32_t tint, int64_t frame);
    Raster Bake(Source& source, const std::string& path, int width, int height, uint32_t tint, int64_t frame);

    SDL_Renderer* renderer;
    AssetSource assets;
    std::unordered_map<std::string, Source> sources;  // nodes stay put, so links may point into it
    std::unordered_map<const Sprite*, SpriteLink> links;
    int64_t rasterCount = 0;
    int64_t lastFrame = 0;  // the latest frame Get was asked for
    bool scaleWhileChanging = false;
    bool gathering = false;
    std::vector<Wanted> wanted;

    // The warming thread's work: sources asked for, and the rasters made.
    struct WarmJob {
        Source* Target;
        std::string_view Svg;
        int Width;
        int Height;
        SdlDetail::SurfacePtr Surface;  // when done
    };
    struct Warmer {
        std::mutex Lock;
        std::condition_variable Wake;
        std::deque<WarmJob> Asked;
        std::vector<WarmJob> Done;
        bool Busy = false;
        bool Stop = false;
        std::thread Thread;
    };
    std::unique_ptr<Warmer> warmer;
    int64_t warmedCount = 0;
    void RunWarmer();
    // A raster made ahead, kept as a texture not dropped for being unused.
    void KeepWarmed(Source& source, SDL_Surface* surface, int width, int height, int64_t frame);

    // Warming without threads: rasters made a band of rows at a time into Surface.
    struct Slicing {
        Source* Target;
        int Width;
        int Height;
        int NextRow;
        SdlDetail::SurfacePtr Surface;
    };
    static constexpr double sliceBudgetMs = 6.0;
    std::deque<Slicing> slicing;
    int64_t slicedFrame = -1;
    // Bands of the pictures asked for ahead, for at most budgetMs of this frame.
    void WarmSlices(int64_t frame, double budgetMs);
};

}  // namespace Engine
