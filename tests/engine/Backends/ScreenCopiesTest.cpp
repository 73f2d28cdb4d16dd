#include "engine/Backends/Sdl/ScreenCopies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Backends/Sdl/SdlHandles.h"

namespace {

using Engine::ScreenCopies;
namespace SdlDetail = Engine::SdlDetail;

struct Target {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    Target(int w, int h, Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    uint32_t& At(int x, int y) const {
        return static_cast<uint32_t*>(surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + x];
    }
};

uint32_t Background(int x, int y) {
    return static_cast<uint32_t>((x * 131 + y * 977) * 2246822519u);
}

}  // namespace

// Against SDL's own copy of the same picture onto the same pixels, to the bit: faded, tinted and scaled copies,
// cut by the clip and the screen's edge, onto targets with and without alpha.
TEST(ScreenCopiesTest, BlendsAsSdlsOwnCopyDoes) {
    constexpr int width = 150, height = 130, w = 48, h = 40;
    // Every alpha, clear and opaque texels among them, under colours that differ from texel to texel.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) {
        const bool opaqueRow = (i / w) % 10 == 5;  // runs of opaque texels, as most of a panel's
        const uint32_t a = opaqueRow || i % 11 == 0 ? 255u : (i % 7 == 0 ? 0u : static_cast<uint32_t>(i * 37) & 255u);
        pixels[static_cast<size_t>(i)] = a << 24 | static_cast<uint32_t>(i * 2654435761u) >> 8;
    }
    struct Case {
        Uint32 format;
        SDL_Color mod;
        SDL_Rect src;
        SDL_Rect dst;   // within the viewport
        SDL_Rect clip;  // within the viewport; empty: none
    };
    const SDL_Color plain{255, 255, 255, 255}, tinted{255, 242, 153, 128};
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 1}, {0, 0, w, h}, {20, 15, w, h}, {}},
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 128}, {0, 0, w, h}, {20, 15, w, h}, {}},
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 254}, {5, 3, 31, 30}, {-9, 100, 31, 30}, {}},
        {SDL_PIXELFORMAT_ARGB8888, tinted, {0, 0, w, h}, {30, 25, w, h}, {40, 30, 21, 17}},
        {SDL_PIXELFORMAT_RGB888, {255, 255, 255, 77}, {0, 0, w, h}, {125, 110, w, h}, {}},
        {SDL_PIXELFORMAT_RGB888, {200, 100, 50, 255}, {2, 2, 40, 30}, {0, 0, 40, 30}, {10, 0, 3, 30}},
        // Plain: the x86 blit's sums, clipped too.
        {SDL_PIXELFORMAT_ARGB8888, plain, {0, 0, w, h}, {20, 15, w, h}, {}},
        {SDL_PIXELFORMAT_RGB888, plain, {4, 1, 40, 36}, {-5, 110, 40, 36}, {}},
        {SDL_PIXELFORMAT_ARGB8888, plain, {0, 0, w, h}, {30, 25, w, h}, {40, 30, 21, 17}},
        // Scaled: grown, shrunk, by unlike factors on each axis, faded and not.
        {SDL_PIXELFORMAT_ARGB8888, plain, {0, 0, w, h}, {10, 12, 113, 97}, {}},
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 200}, {0, 0, w, h}, {10, 12, 29, 17}, {}},
        {SDL_PIXELFORMAT_ARGB8888, tinted, {3, 4, 41, 33}, {2, 2, 96, 50}, {}},
        {SDL_PIXELFORMAT_RGB888, plain, {0, 0, w, h}, {10, 12, 71, 61}, {}},
        {SDL_PIXELFORMAT_RGB888, {255, 255, 255, 31}, {0, 0, w, h}, {10, 12, 47, 41}, {0, 0, 140, 120}},
        // Scaled and cut, by the clip and by the screen's edge: SDL's.
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 90}, {0, 0, w, h}, {10, 12, 71, 61}, {30, 30, 40, 40}},
        {SDL_PIXELFORMAT_RGB888, plain, {0, 0, w, h}, {100, 90, 71, 61}, {}},
    };
    const SDL_Point origin{3, 4};
    const SDL_Rect viewport{origin.x, origin.y, width - origin.x, height - origin.y};
    for (const Case& c : cases) {
        Target ours(width, height, c.format), sdls(width, height, c.format);
        ASSERT_NE(ours.renderer, nullptr);
        SdlDetail::SurfacePtr s(
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
        SDL_Texture* mine = SdlDetail::TextureOf(ours.renderer, s.get(), true);
        SDL_Texture* theirs = SdlDetail::TextureOf(sdls.renderer, s.get(), true);
        for (SDL_Texture* t : {mine, theirs}) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetTextureAlphaMod(t, c.mod.a);
        }
        // A background with every channel in play, the target's alpha byte too.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) ours.At(x, y) = sdls.At(x, y) = Background(x, y);
        for (SDL_Renderer* r : {ours.renderer, sdls.renderer}) {
            SDL_RenderSetViewport(r, &viewport);
            if (c.clip.w > 0) SDL_RenderSetClipRect(r, &c.clip);
        }
        SDL_RenderCopy(sdls.renderer, theirs, &c.src, &c.dst);
        SDL_RenderFlush(sdls.renderer);
        const auto screen = ScreenCopies::Find(ours.renderer, ours.surface);
        ASSERT_TRUE(screen.has_value());
        const SDL_Rect placed{c.dst.x + origin.x, c.dst.y + origin.y, c.dst.w, c.dst.h};
        SDL_Rect drawn{};
        SDL_IntersectRect(&placed, &screen->Clip, &drawn);
        const bool cut = drawn.x != placed.x || drawn.y != placed.y || drawn.w != placed.w || drawn.h != placed.h;
        const bool scaled = c.src.w != c.dst.w || c.src.h != c.dst.h;
        const bool modulated = (c.mod.r & c.mod.g & c.mod.b) != 255 || c.mod.a != 255;
        if ((scaled && cut) || (!scaled && !modulated && !ScreenCopies::TakesPlainCopies)) {
            // Left to SDL: a cut scaled copy's texels are picked by where it is cut.
            EXPECT_FALSE(ScreenCopies::BlendInto(*screen, mine, c.src, c.dst, c.mod));
            SDL_RenderCopy(ours.renderer, mine, &c.src, &c.dst);
            SDL_RenderFlush(ours.renderer);
        } else {
            ASSERT_TRUE(ScreenCopies::BlendInto(*screen, mine, c.src, c.dst, c.mod));
        }
        int differ = 0, changed = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                differ += ours.At(x, y) != sdls.At(x, y);
                changed += sdls.At(x, y) != Background(x, y);
            }
        const auto name = [&] {
            return ::testing::Message() << SDL_GetPixelFormatName(c.format) << " alpha " << int{c.mod.a} << " dst "
                                        << c.dst.x << "," << c.dst.y << " " << c.dst.w << "x" << c.dst.h;
        };
        EXPECT_GT(changed, 20) << name();
        EXPECT_EQ(differ, 0) << name();
        SDL_DestroyTexture(mine);
        SDL_DestroyTexture(theirs);
    }
}

// Pictures that cannot be read, and plain copies where SDL's plain blit is not the one copied, are left to SDL.
TEST(ScreenCopiesTest, LeavesToSdlWhatItCannotCopyAsSdlDoes) {
    Target target(64, 64, SDL_PIXELFORMAT_ARGB8888);
    std::vector<uint32_t> pixels(16 * 16, 0x80FF0000u);
    SdlDetail::SurfacePtr s(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 16, 16, 32, 64, SDL_PIXELFORMAT_ARGB8888));
    SDL_Texture* readable = SdlDetail::TextureOf(target.renderer, s.get(), true);
    SDL_Texture* fixed = SDL_CreateTextureFromSurface(target.renderer, s.get());
    SDL_SetTextureBlendMode(readable, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(fixed, SDL_BLENDMODE_BLEND);
    const auto screen = ScreenCopies::Find(target.renderer, target.surface);
    ASSERT_TRUE(screen.has_value());
    const SDL_Rect src{0, 0, 16, 16}, dst{4, 4, 16, 16};
    EXPECT_EQ(ScreenCopies::BlendInto(*screen, readable, src, dst, {255, 255, 255, 255}),
              ScreenCopies::TakesPlainCopies);
    EXPECT_FALSE(ScreenCopies::BlendInto(*screen, fixed, src, dst, {255, 255, 255, 100}));
    EXPECT_TRUE(ScreenCopies::BlendInto(*screen, readable, src, dst, {255, 255, 255, 100}));
    SDL_DestroyTexture(readable);
    SDL_DestroyTexture(fixed);
}
