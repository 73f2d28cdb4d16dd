#include "engine/Backends/Sdl/TurnedPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Backends/Sdl/SdlHandles.h"

namespace {

using Engine::TurnedPictures;
namespace SdlDetail = Engine::SdlDetail;

// A picture whose four quadrants differ (and whose top-left one is half clear), so that a turn the wrong way
// round, a mirror on the wrong axis or a wrong scale shows over whole quadrants, not along edges.
std::vector<uint32_t> Quadrants(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, low = y >= h / 2;
            uint32_t c = right ? (low ? 0xFF2060E0u : 0xFF20C040u) : (low ? 0xFFE0C020u : 0x80E02020u);
            p[static_cast<size_t>(y) * w + x] = c;
        }
    return p;
}

struct Target {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    explicit Target(int size, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Clear() {
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
    }
    uint32_t& At(int x, int y) const {
        return static_cast<uint32_t*>(surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + x];
    }
};

SDL_Texture* Readable(SDL_Renderer* renderer, std::vector<uint32_t>& pixels, int w, int h) {
    SdlDetail::SurfacePtr s(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
    SDL_Texture* t = SdlDetail::TextureOf(renderer, s.get(), true);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

}  // namespace

// Against SDL's own nearest turn of the same picture: the same pixels but for a thin seam where the two round a
// texel edge differently.
TEST(TurnedPicturesTest, TurnsAsSdlsRotatingCopyDoes) {
    constexpr int size = 160;
    Target ours(size), sdl(size);
    ASSERT_NE(ours.renderer, nullptr);
    std::vector<uint32_t> pixels = Quadrants(64, 40);
    SDL_Texture* mine = Readable(ours.renderer, pixels, 64, 40);
    SDL_Texture* theirs = Readable(sdl.renderer, pixels, 64, 40);
    ASSERT_NE(mine, nullptr);
    TurnedPictures turned(ours.renderer);
    struct Case {
        double angle;
        SDL_RendererFlip flip;
        SDL_FRect dst;
    };
    const Case cases[] = {
        {0.0, SDL_FLIP_NONE, {40.0f, 60.0f, 64.0f, 40.0f}},
        {30.0, SDL_FLIP_NONE, {40.0f, 60.0f, 64.0f, 40.0f}},
        {90.0, SDL_FLIP_NONE, {40.0f, 60.0f, 64.0f, 40.0f}},
        {-135.0, SDL_FLIP_NONE, {40.0f, 60.0f, 64.0f, 40.0f}},
        {200.0, SDL_FLIP_VERTICAL, {40.0f, 60.0f, 64.0f, 40.0f}},
        {45.0, SDL_FLIP_HORIZONTAL, {40.0f, 60.0f, 64.0f, 40.0f}},
        {60.0, SDL_FLIP_NONE, {20.0f, 30.0f, 110.0f, 70.0f}},  // scaled while turned
    };
    int64_t frame = 0;
    for (const Case& c : cases) {
        ours.Clear();
        sdl.Clear();
        const SDL_Rect src{0, 0, 64, 40};
        const auto placed = turned.Get({mine, 1, src, c.dst, c.angle, c.flip}, ++frame);
        ASSERT_TRUE(placed.has_value());
        ASSERT_NE(placed->Texture, nullptr);
        SDL_RenderCopy(ours.renderer, placed->Texture, &placed->Src, &placed->Dst);
        SDL_RenderCopyExF(sdl.renderer, theirs, &src, &c.dst, c.angle, nullptr, c.flip);
        SDL_RenderFlush(ours.renderer);
        SDL_RenderFlush(sdl.renderer);
        int differ = 0, inked = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                differ += ours.At(x, y) != sdl.At(x, y);
                inked += sdl.At(x, y) != 0xFF0A141Eu;
            }
        EXPECT_GT(inked, 64 * 40 / 2) << c.angle;
        EXPECT_LT(differ, inked / 12) << "angle " << c.angle << " flip " << c.flip << ": " << differ << " of " << inked;
    }
    SDL_DestroyTexture(mine);
    SDL_DestroyTexture(theirs);
}

// Blended straight into the screen's pixels, a turn gives the very pixels that the copy of its turned texture
// gives: with and without a colour, onto a target with and without alpha, cut by a clip, placed by a viewport.
TEST(TurnedPicturesTest, BlendsIntoTheScreenAsTheTurnedTexturesCopyDoes) {
    constexpr int size = 120, w = 48, h = 40;
    // Every alpha, clear and opaque texels among them, under colours that differ from texel to texel.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t a = i % 7 == 0 ? 0u : (i % 11 == 0 ? 255u : static_cast<uint32_t>(i * 37) & 255u);
        pixels[static_cast<size_t>(i)] = a << 24 | static_cast<uint32_t>(i * 2654435761u) >> 8;
    }
    const SDL_Color rays{255, 242, 153, 128};
    struct Case {
        Uint32 format;
        SDL_Color mod;
        SDL_Rect clip;  // within the viewport; empty: none
        double angle;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}, {}, 33.0},
        {SDL_PIXELFORMAT_ARGB8888, rays, {}, -70.0},
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 90}, {0, 0, 61, 100}, 12.5},
        {SDL_PIXELFORMAT_RGB888, {255, 255, 255, 255}, {}, 200.0},
        {SDL_PIXELFORMAT_RGB888, rays, {30, 20, 50, 60}, 33.0},
        {SDL_PIXELFORMAT_RGB888, {200, 100, 50, 255}, {}, 95.0},
    };
    const SDL_Point origin{7, 5};
    const SDL_Rect viewport{origin.x, origin.y, size - origin.x, size - origin.y};
    for (const Case& c : cases) {
        const bool modulated = (c.mod.r & c.mod.g & c.mod.b) != 255 || c.mod.a != 255;
        if (!modulated && !TurnedPictures::BlendsPlainCopies) continue;
        Target ours(size, c.format), copy(size, c.format);
        ASSERT_NE(ours.renderer, nullptr);
        SDL_Texture* mine = Readable(ours.renderer, pixels, w, h);
        SDL_Texture* theirs = Readable(copy.renderer, pixels, w, h);
        // A background with every channel in play, the target's alpha byte too.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ours.At(x, y) = copy.At(x, y) = static_cast<uint32_t>((x * 131 + y * 977) * 2246822519u);
        const SDL_Rect src{0, 0, w, h};
        const SDL_FRect dst{20.0f, 15.0f, 70.0f, 58.0f};
        TurnedPictures straight(ours.renderer), kept(copy.renderer);
        SDL_RenderSetViewport(copy.renderer, &viewport);
        SDL_Rect clip = viewport;
        if (c.clip.w > 0) {
            SDL_RenderSetClipRect(copy.renderer, &c.clip);
            const SDL_Rect moved{c.clip.x + origin.x, c.clip.y + origin.y, c.clip.w, c.clip.h};
            SDL_IntersectRect(&viewport, &moved, &clip);
        }
        const auto placed = kept.Get({theirs, 1, src, dst, c.angle, SDL_FLIP_NONE}, 1);
        ASSERT_TRUE(placed.has_value() && placed->Texture);
        SDL_SetTextureColorMod(placed->Texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(placed->Texture, c.mod.a);
        SDL_RenderCopy(copy.renderer, placed->Texture, &placed->Src, &placed->Dst);
        SDL_RenderFlush(copy.renderer);
        ASSERT_TRUE(
            straight.BlendInto(ours.surface, clip, origin, {mine, 1, src, dst, c.angle, SDL_FLIP_NONE}, c.mod, 1));
        EXPECT_GT(straight.PixelCount(), 0);
        int differ = 0, changed = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                differ += ours.At(x, y) != copy.At(x, y);
                changed += copy.At(x, y) != static_cast<uint32_t>((x * 131 + y * 977) * 2246822519u);
            }
        EXPECT_GT(changed, 300) << c.angle;
        EXPECT_EQ(differ, 0) << "angle " << c.angle << " format " << SDL_GetPixelFormatName(c.format);
        SDL_DestroyTexture(mine);
        SDL_DestroyTexture(theirs);
    }
}

// A still turn is turned once; a new angle turns again into the same texture; an unreadable source is left to
// the renderer's own copy.
TEST(TurnedPicturesTest, TurnsOnlyWhatChanged) {
    Target target(200);
    std::vector<uint32_t> pixels = Quadrants(64, 64);
    SDL_Texture* readable = Readable(target.renderer, pixels, 64, 64);
    TurnedPictures turned(target.renderer);
    const TurnedPictures::Turn turn{readable, 7, {0, 0, 64, 64}, {50.0f, 50.0f, 64.0f, 64.0f}, 20.0, SDL_FLIP_NONE};
    const auto first = turned.Get(turn, 1);
    ASSERT_TRUE(first.has_value());
    const int64_t pixelsTurned = turned.PixelCount();
    EXPECT_GT(pixelsTurned, 0);
    const auto again = turned.Get(turn, 2);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(turned.PixelCount(), pixelsTurned);
    EXPECT_EQ(again->Texture, first->Texture);

    TurnedPictures::Turn next = turn;
    next.Angle = 21.2;
    const auto moved = turned.Get(next, 3);
    ASSERT_TRUE(moved.has_value());
    EXPECT_GT(turned.PixelCount(), pixelsTurned);
    EXPECT_EQ(moved->Texture, first->Texture);

    SdlDetail::SurfacePtr s(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_ARGB8888));
    SDL_Texture* fixed = SDL_CreateTextureFromSurface(target.renderer, s.get());
    TurnedPictures::Turn other = turn;
    other.Source = fixed;
    other.Serial = 8;
    EXPECT_FALSE(turned.Get(other, 4).has_value());
    SDL_DestroyTexture(fixed);
    SDL_DestroyTexture(readable);
}

// The ink circle: nothing for a clear picture, the far corner of the farthest inked texel otherwise.
TEST(TurnedPicturesTest, InkRadiusReachesTheFarthestInkedTexel) {
    std::vector<uint32_t> p(10 * 10, 0x00FFFFFFu);
    const SDL_Rect all{0, 0, 10, 10};
    EXPECT_EQ(TurnedPictures::InkRadius(p.data(), 10, all), 0.0f);
    p[5 * 10 + 5] = 0x01000000u;  // just right of and below the centre: its far corner is (1, 1) away
    EXPECT_NEAR(TurnedPictures::InkRadius(p.data(), 10, all), 1.41421f, 1e-4f);
    p[0] = 0xFF000000u;  // the top-left corner texel: the whole half-diagonal
    EXPECT_NEAR(TurnedPictures::InkRadius(p.data(), 10, all), 7.07107f, 1e-4f);
    EXPECT_NEAR(TurnedPictures::InkRadius(p.data(), 10, {4, 4, 4, 4}), 1.41421f, 1e-4f);  // within a part
}
