#include "engine/Backends/Sdl/SpriteCache.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ContentAssets.h"

namespace {

// SDL's software renderer over a small picture in memory, for the cache's textures.
struct SoftwareTarget {
    SoftwareTarget()
        : target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(target ? SDL_CreateSoftwareRenderer(target) : nullptr) {}
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    SDL_Surface* target;
    SDL_Renderer* renderer;
};

Engine::SpriteRef Picture(const std::string& file) {
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->Name = file;
    sprite->Source = "Sprites/" + file + ".svg";
    return sprite;
}

// The game's own pictures, at every size from small to large and at shapes other than their own: the raster
// is exactly the size asked for, so that drawing it is a plain copy, never SDL's scaled one.
TEST(SpriteCacheTest, RastersComeOutAtExactlyTheSizeAskedFor) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        Engine::SpriteCache cache(renderer, App::ContentAssets());
        int wrong = 0;
        for (const char* file : {"piece_07", "tile_a", "ui_panel", "ui_marker", "box_normal", "coin"}) {
            const Engine::SpriteRef sprite = Picture(file);
            for (int size = 9; size <= 140; ++size) {
                for (const auto& [w, h] :
                     {std::pair{size, size}, std::pair{size, size * 2 / 3 + 1}, std::pair{size / 2 + 1, size}}) {
                    const auto raster = cache.Rasterise(*sprite, w, h);
                    ASSERT_NE(raster, nullptr) << file;
                    if (raster->w != w || raster->h != h) {
                        if (++wrong <= 5)
                            ADD_FAILURE() << file << " asked at " << w << "x" << h << " came out " << raster->w << "x"
                                          << raster->h;
                    }
                }
            }
            // Through the cache as the renderer asks, after the size has held for a while.
            Engine::SpriteCache::Raster r;
            for (int64_t frame = 1; frame <= 30; ++frame) r = cache.Get(*sprite, 54.0f, 54.0f, frame);
            EXPECT_EQ(r.Width, 54) << file;
            EXPECT_EQ(r.Height, 54) << file;
        }
        EXPECT_EQ(wrong, 0);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

std::shared_ptr<const Engine::Texture> Plain(uint32_t rgba) {
    auto t = std::make_shared<Engine::Texture>();
    t->Width = t->Height = 4;
    for (int i = 0; i < 16; ++i)
        for (int shift : {24, 16, 8, 0}) t->Pixels.push_back(static_cast<uint8_t>(rgba >> shift));
    return t;
}

// The colour a raster draws with, as 0xRRGGBB.
uint32_t Drawn(SDL_Renderer* renderer, SDL_Surface* target, const Engine::SpriteCache::Raster& raster) {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, raster.Texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    return *static_cast<const uint32_t*>(target->pixels) & 0xFFFFFFu;
}

// A picture made at run time (a download): drawn from the pixels its sprite holds now, even under the same name in
// the same sprite, and forgotten, pixels and all, once its last raster goes.
TEST(SpriteCacheTest, ARuntimePictureIsDrawnFromItsOwnPixelsAndForgottenWithItsRasters) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        Engine::SpriteCache cache(renderer, App::ContentAssets());
        auto sprite = std::make_shared<Engine::Sprite>();
        sprite->Source = "crossPromo#1";
        sprite->Pixels = Plain(0xFF0000FFu);
        EXPECT_EQ(Drawn(renderer, target, cache.Get(*sprite, 4.0f, 4.0f, 1)), 0xFF0000u);
        std::weak_ptr<const Engine::Texture> pixels = sprite->Pixels = Plain(0x0000FFFFu);
        EXPECT_EQ(Drawn(renderer, target, cache.Get(*sprite, 4.0f, 4.0f, 2)), 0x0000FFu) << "new pixels, same name";

        sprite.reset();
        cache.Evict(3);
        EXPECT_EQ(cache.CachedRasters(), 0u);
        EXPECT_TRUE(pixels.expired()) << "the cache still holds the pixels of a picture it has no raster of";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// Every pixel a raster draws, as a row-major copy of a target of w x h.
std::vector<uint32_t> DrawnPixels(SDL_Renderer* renderer, SDL_Surface* target, const Engine::SpriteCache::Raster& r) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, r.Texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    const auto* p = static_cast<const uint32_t*>(target->pixels);
    return {p, p + target->w * target->h};
}

// A frame's new pictures noted while gathering, then made together: the same rasters as made one by one, each
// once, and a missing picture still missing.
TEST(SpriteCacheTest, GatheredPicturesAreMadeTogetherAsGetMakesThemOneByOne) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        struct Asked {
            Engine::SpriteRef Sprite;
            float Width, Height;
        };
        auto runtime = std::make_shared<Engine::Sprite>();
        runtime->Source = "crossPromo#1";
        runtime->Pixels = Plain(0x00FF00FFu);
        const Asked asked[] = {
            {Picture("piece_07"), 54.0f, 54.0f},
            {Picture("ui_panel"), 64.0f, 40.0f},
            {Picture("tile_a"), 33.0f, 33.0f},
            {Picture("piece_07"), 54.0f, 54.0f},  // the same raster twice in the frame
            {runtime, 16.0f, 16.0f},
            {Picture("no_such_picture"), 20.0f, 20.0f},
        };
        Engine::SpriteCache oneByOne(renderer, App::ContentAssets());
        Engine::SpriteCache together(renderer, App::ContentAssets());
        together.SetGathering(true);
        for (const Asked& a : asked)
            EXPECT_EQ(together.Get(*a.Sprite, a.Width, a.Height, 1).Texture, nullptr) << "only noted";
        EXPECT_EQ(together.RasteriseGathered(1), 4u) << "each raster once; a missing picture is not asked for";
        EXPECT_EQ(together.RasterCount(), 4);
        for (const Asked& a : asked) {
            SCOPED_TRACE(a.Sprite->Source);
            const Engine::SpriteCache::Raster expected = oneByOne.Get(*a.Sprite, a.Width, a.Height, 1);
            const Engine::SpriteCache::Raster made = together.Get(*a.Sprite, a.Width, a.Height, 1);
            ASSERT_EQ(made.Texture == nullptr, expected.Texture == nullptr);
            EXPECT_EQ(made.Width, expected.Width);
            EXPECT_EQ(made.Height, expected.Height);
            EXPECT_EQ(made.Opaque.w * made.Opaque.h, expected.Opaque.w * expected.Opaque.h);
            if (made.Texture) {
                EXPECT_EQ(DrawnPixels(renderer, target, made), DrawnPixels(renderer, target, expected));
            }
        }
        EXPECT_EQ(together.RasterCount(), oneByOne.RasterCount()) << "nothing made again";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(SpriteCacheTest, SizedSvgResizesOnlyTheRootElement) {
    const std::string svg =
        "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' width=\"90\" height='90' "
        "viewBox=\"0 0 90 90\"><rect width='90' height='90'/></svg>";
    const std::string sized = Engine::SpriteCache::SizedSvg(svg, 54, 27);
    EXPECT_NE(sized.find("<svg xmlns='http://www.w3.org/2000/svg' viewBox=\"0 0 90 90\" width=\"54\" height=\"27\" "
                         "preserveAspectRatio=\"none\">"),
              std::string::npos)
        << sized;
    EXPECT_NE(sized.find("<rect width='90' height='90'/>"), std::string::npos) << "children keep their sizes";
    // Without a viewBox the old size becomes one.
    EXPECT_NE(Engine::SpriteCache::SizedSvg("<svg width='10' height='20'/>", 5, 5).find("viewBox=\"0 0 10 20\""),
              std::string::npos);
    EXPECT_EQ(Engine::SpriteCache::SizedSvg("<svg width='10%' height='20'/>", 5, 5), "<svg width='10%' height='20'/>");
    EXPECT_EQ(Engine::SpriteCache::SizedSvg("not a picture", 5, 5), "not a picture");
}

// The page makes a picture ahead a band of rows at a time: the bands, one under the other, are the whole picture.
TEST(SpriteCacheTest, SizedSvgBandsMakeTheWholePicture) {
    const auto load = [](const std::string& svg, int width, int height) {
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, width, height);
        SDL_RWclose(rw);
        SDL_Surface* surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(raw);
        return surface;
    };
    const struct {
        const char* File;
        int Width, Height;
        std::vector<int> Bands;  // rows of each band, top to bottom (at least 8: see SpriteCache::WarmSlices)
    } cases[] = {
        {"ui_panel", 97, 61, {8, 13, 20, 20}},
        {"piece_07", 54, 54, {54}},
        {"piece_07", 54, 54, {7, 7, 7, 33}},
        {"tile_a", 40, 33, {25, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::optional<std::string_view> bytes = App::ContentAssets()(std::string("Sprites/") + c.File + ".svg");
        ASSERT_TRUE(bytes.has_value());
        SDL_Surface* whole = load(Engine::SpriteCache::SizedSvg(*bytes, c.Width, c.Height), c.Width, c.Height);
        ASSERT_NE(whole, nullptr);
        int row = 0;
        for (int rows : c.Bands) {
            SDL_Surface* band =
                load(Engine::SpriteCache::SizedSvg(*bytes, c.Width, c.Height, row, rows), c.Width, rows);
            ASSERT_NE(band, nullptr);
            ASSERT_EQ(band->w, c.Width);
            ASSERT_EQ(band->h, rows);
            // The band's edges cross the rows at the whole picture's positions, give or take a float's
            // rounding: an edge pixel's coverage may differ by a step.
            int worst = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < c.Width; ++x) {
                    const auto at = [x](SDL_Surface* s, int line) {
                        return static_cast<const uint32_t*>(s->pixels)[line * s->pitch / 4 + x];
                    };
                    for (int shift = 0; shift < 32; shift += 8) {
                        const int a = static_cast<int>((at(band, y) >> shift) & 0xFFu);
                        const int b = static_cast<int>((at(whole, row + y) >> shift) & 0xFFu);
                        worst = std::max(worst, std::abs(a - b));
                    }
                }
            EXPECT_LE(worst, 2) << "band from row " << row;
            SDL_FreeSurface(band);
            row += rows;
        }
        SDL_FreeSurface(whole);
    }
    EXPECT_EQ(Engine::SpriteCache::SizedSvg("<svg width='10%' height='20'/>", 5, 5, 0, 2), "");
}
}  // namespace

namespace {

struct TweenCase {
    const char* Name;
    float From;  // the drawn size at the tween's first frame, in pixels (it grows linearly to To)
    float To;
    bool ScaleWhileChanging;
    int64_t MaxRasters;  // over the tween and the hold after it
};

// A popup's panel growing into place, then holding still: with the page's option the tween draws the rasters it
// has, scaled (never more than twice up), instead of one per size bucket on the way; either way the still
// picture ends at exactly its size.
TEST(SpriteCacheTest, ScaleWhileChangingRasterisesATweenOnlyAtItsEnds) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    const TweenCase cases[] = {
        {"a popup's scale from 0.8, bucketed", 240.0f, 300.0f, false, 100},
        {"a popup's scale from 0.8, scaled", 240.0f, 300.0f, true, 2},
        {"a bounce from 0.5, scaled", 150.0f, 300.0f, true, 2},
        {"growing from nearly nothing, scaled", 4.0f, 300.0f, true, 8},
    };
    int64_t bucketed = 0;
    for (const TweenCase& c : cases) {
        Engine::SpriteCache cache(renderer, App::ContentAssets());
        cache.SetScaleWhileChanging(c.ScaleWhileChanging);
        const Engine::SpriteRef panel = Picture("ui_panel");
        constexpr int64_t tweenFrames = 12;
        Engine::SpriteCache::Raster r;
        for (int64_t frame = 1; frame <= tweenFrames + 20; ++frame) {
            const float t = std::min(1.0f, static_cast<float>(frame - 1) / static_cast<float>(tweenFrames - 1));
            const float size = c.From + (c.To - c.From) * t;
            r = cache.Get(*panel, size, size, frame);
            ASSERT_NE(r.Texture, nullptr) << c.Name << " at frame " << frame;
            // Never drawn from a raster less than half the size it is drawn at.
            EXPECT_GE(2 * r.Width, static_cast<int>(size)) << c.Name << " at frame " << frame;
        }
        EXPECT_EQ(r.Width, static_cast<int>(c.To)) << c.Name << ": the still picture is exact";
        EXPECT_EQ(r.Height, static_cast<int>(c.To)) << c.Name;
        EXPECT_LE(cache.RasterCount(), c.MaxRasters) << c.Name;
        if (!c.ScaleWhileChanging) bucketed = cache.RasterCount();
    }
    // Off (the desktop), the tween still rasterises its buckets on the way.
    EXPECT_GT(bucketed, 2);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace

namespace {

struct FullSizeCase {
    const char* Name;
    float From;  // drawn sizes in pixels over the tween (linear from From to To), then held at Hold
    float To;
    float Hold;
    float Full;               // the size the scene walk says the picture has standing still
    int64_t HeldBefore;       // frames drawn still at Full before the tween (a popup opened before)
    int64_t MaxTweenRasters;  // over the tween and the hold after it
};

// A popup's picture growing in or shrinking away, told its full size: it is rasterised once at that size and drawn
// from it scaled down, never at the sizes on the way, and ends exact.
TEST(SpriteCacheTest, APictureToldItsFullSizeRasterisesOnlyThatSize) {
    const SoftwareTarget software;
    SDL_Renderer* renderer = software.renderer;
    ASSERT_NE(renderer, nullptr);
    const FullSizeCase cases[] = {
        {"a popup's first opening from 0.8", 240.0f, 300.0f, 300.0f, 300.0f, 0, 1},
        {"a popup opened again", 240.0f, 300.0f, 300.0f, 300.0f, 20, 0},
        {"a popup closing to 0.9", 300.0f, 270.0f, 300.0f, 300.0f, 20, 0},
    };
    for (const FullSizeCase& c : cases) {
        Engine::SpriteCache cache(renderer, App::ContentAssets());
        const Engine::SpriteRef panel = Picture("ui_panel");
        int64_t frame = 1;
        for (; frame <= c.HeldBefore; ++frame) cache.Get(*panel, c.Full, c.Full, frame);
        const int64_t before = cache.RasterCount();
        constexpr int64_t tweenFrames = 12;
        Engine::SpriteCache::Raster r;
        for (int64_t i = 0; i < tweenFrames + 20; ++i, ++frame) {
            const float t = std::min(1.0f, static_cast<float>(i) / static_cast<float>(tweenFrames - 1));
            const float size = i < tweenFrames ? c.From + (c.To - c.From) * t : c.Hold;
            r = cache.Get(*panel, size, size, frame, {255, 255, 255, 255}, c.Full, c.Full);
            ASSERT_NE(r.Texture, nullptr) << c.Name << " at frame " << frame;
            EXPECT_GE(r.Width, static_cast<int>(size)) << c.Name << ": scaled down, never up, at frame " << frame;
        }
        EXPECT_EQ(r.Width, static_cast<int>(c.Hold)) << c.Name << ": the still picture is exact";
        EXPECT_LE(cache.RasterCount() - before, c.MaxTweenRasters) << c.Name;
    }
}

}  // namespace

namespace {

// A picture warmed at a size is drawn at it without a raster made in the frame, once per size however often it is
// asked for, and kept unused past the age that drops other rasters (but not past the texture budget).
TEST(SpriteCacheTest, AWarmedPictureIsDrawnWithoutARasterInTheFrame) {
    const SoftwareTarget software;
    SDL_Renderer* renderer = software.renderer;
    ASSERT_NE(renderer, nullptr);
    {
        Engine::SpriteCache cache(renderer, App::ContentAssets());
        const Engine::SpriteRef panel = Picture("ui_panel");
        for (int i = 0; i < 3; ++i) cache.Warm(*panel, 300.0f, 200.0f);
        cache.FinishWarming();
        cache.TakeWarmed(1);
        EXPECT_EQ(cache.WarmedCount(), 1);
        cache.Evict(1000, true);
        const Engine::SpriteCache::Raster r = cache.Get(*panel, 300.0f, 200.0f, 1001);
        EXPECT_NE(r.Texture, nullptr);
        EXPECT_EQ(r.Width, 300);
        EXPECT_EQ(cache.RasterCount(), 0);
        // The budget's eviction takes it like any other.
        cache.Evict(2000);
        EXPECT_EQ(cache.CachedRasters(), 0u);
    }
}

// A picture inside a label is rasterised once per size however often labels are laid out again, with the pixels
// a fresh rasterisation has, and is dropped once unused as long as the budget's eviction looks back.
TEST(SpriteCacheTest, AnInlinePictureIsRasterisedOncePerSizeUntilEvicted) {
    const SoftwareTarget software;
    ASSERT_NE(software.renderer, nullptr);
    Engine::SpriteCache cache(software.renderer, App::ContentAssets());
    const Engine::SpriteRef coin = Picture("coin");
    SDL_Surface* first = cache.InlineRaster(*coin, 40, 40);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.InlineRaster(*coin, 40, 40), first);
    EXPECT_EQ(cache.RasterCount(), 1);
    const auto fresh = cache.Rasterise(*coin, 40, 40);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(first->pitch, fresh->pitch);
    EXPECT_EQ(std::memcmp(first->pixels, fresh->pixels, static_cast<size_t>(first->pitch) * 40), 0);
    EXPECT_NE(cache.InlineRaster(*coin, 30, 30), first);
    EXPECT_EQ(cache.RasterCount(), 3);

    cache.Get(*coin, 20.0f, 20.0f, 100);  // time goes on without the label
    cache.Evict(50);
    const int64_t before = cache.RasterCount();
    cache.InlineRaster(*coin, 40, 40);
    EXPECT_EQ(cache.RasterCount(), before + 1);
}

}  // namespace

namespace {

// A tint held at a size the picture is already rasterised at is baked from that raster's pixels, not from a new
// rasterisation (a faded-in popup's tinted pictures once it holds still); the baked pixels are the tinted ones.
TEST(SpriteCacheTest, ATintIsBakedFromThePlainRasterOfTheSize) {
    const SoftwareTarget software;
    SDL_Renderer* renderer = software.renderer;
    ASSERT_NE(renderer, nullptr);
    {
        Engine::SpriteCache cache(renderer, App::ContentAssets());
        const Engine::SpriteRef panel = Picture("ui_panel");
        int64_t frame = 1;
        for (; frame <= 3; ++frame) cache.Get(*panel, 120.0f, 80.0f, frame);
        const int64_t plain = cache.RasterCount();
        const SDL_Color tint{255, 128, 0, 255};
        Engine::SpriteCache::Raster r;
        for (; frame <= 40; ++frame) r = cache.Get(*panel, 120.0f, 80.0f, frame, tint);
        ASSERT_NE(r.Texture, nullptr);
        EXPECT_TRUE(r.Tinted);
        EXPECT_EQ(cache.RasterCount(), plain);
        // The centre's pixel: the plain raster's, times the tint.
        const auto centre = [](SDL_Texture* t) {
            void* pixels = nullptr;
            int pitch = 0;
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return uint32_t{0};
            const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                                 static_cast<ptrdiff_t>(h / 2) * pitch)[w / 2];
            SDL_UnlockTexture(t);
            return p;
        };
        const uint32_t before = centre(cache.Get(*panel, 120.0f, 80.0f, frame).Texture);
        const uint32_t after = centre(r.Texture);
        EXPECT_EQ(after >> 24, before >> 24);
        EXPECT_EQ((after >> 16) & 0xFFu, (before >> 16) & 0xFFu);
        EXPECT_EQ((after >> 8) & 0xFFu, ((before >> 8) & 0xFFu) * 128 / 255);
        EXPECT_EQ(after & 0xFFu, 0u);
    }
}

}  // namespace
