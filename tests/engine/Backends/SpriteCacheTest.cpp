#include "engine/Backends/Sdl/SpriteCache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/ContentAssets.h"

namespace {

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
                for (const auto& [w, h] : {std::pair{size, size}, std::pair{size, size * 2 / 3 + 1}, std::pair{size / 2 + 1, size}}) {
                    const auto raster = cache.Rasterise(*sprite, w, h);
                    ASSERT_NE(raster, nullptr) << file;
                    if (raster->w != w || raster->h != h) {
                        if (++wrong <= 5)
                            ADD_FAILURE() << file << " asked at " << w << "x" << h << " came out " << raster->w << "x" << raster->h;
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

TEST(SpriteCacheTest, SizedSvgResizesOnlyTheRootElement) {
    const std::string svg = "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' width=\"90\" height='90' "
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

}  // namespace
