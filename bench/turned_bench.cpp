// A turning picture on SDL's software renderer: the surprise box's light rays (the game's own picture, 718 pixels
// across, its colour and half alpha) turned a little every frame over a 1080 x 1920 screen of the window's format,
// a frame every 1/60 s with the present's copy of the screen in between, as the player draws.
//   Rays/IntoScreen: turned and blended by hand straight into the screen's pixels (what the player draws).
//   Rays/KeptTexture: turned into a kept texture, then SDL's blending copy of it (what a render target gets).
//   Rays/SdlRotatingCopy: SDL's own rotating copy of the raster.
// Counter: ns_per_px, the time per pixel of the picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "app/ContentAssets.h"
#include "content/Screens/ScreenStyle.h"
#include "engine/Backends/Sdl/SpriteCache.h"
#include "engine/Backends/Sdl/TurnedPictures.h"

namespace {

constexpr int width = 1080;
constexpr int height = 1920;
constexpr float side = 718.0f;
constexpr SDL_Color colour{255, 242, 153, 128};

enum class Way { IntoScreen, KeptTexture, SdlRotatingCopy };

void Rays(benchmark::State& state, Way way) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        Engine::SpriteCache sprites(renderer, App::ContentAssets());
        const Engine::SpriteRef rays = Content::ScreenStyle::Picture("light_rays", 720.0f, 720.0f);
        // Its colour held, the picture's raster comes with the colour in its pixels, as in the game.
        Engine::SpriteCache::Raster raster;
        for (int64_t f = 0; f < 20; ++f) raster = sprites.Get(*rays, side, side, f, colour);
        const SDL_Color mod = raster.Tinted ? SDL_Color{255, 255, 255, 255} : colour;
        if (!raster.Texture) {
            state.SkipWithError("the light rays picture is missing");
            return;
        }
        Engine::TurnedPictures turned(renderer);
        SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect src{0, 0, raster.Width, raster.Height};
        const SDL_FRect dst{(width - side) * 0.5f, 500.0f, side, side};
        const SDL_Rect all{0, 0, width, height};
        double angle = 0.0;
        int64_t frame = 20;
        std::vector<unsigned char> presented(static_cast<size_t>(screen->pitch) * height);
        double seconds = 0.0;
        auto next = std::chrono::steady_clock::now();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            angle += 360.0 / 300.0;  // once round in 5 s at 60 frames a second
            const Engine::TurnedPictures::Turn turn{raster.Texture, 1, src, dst, angle, SDL_FLIP_NONE};
            switch (way) {
                case Way::IntoScreen:
                    turned.BlendInto(screen, all, {0, 0}, turn, mod, ++frame);
                    break;
                case Way::KeptTexture:
                    if (const auto placed = turned.Get(turn, ++frame); placed && placed->Texture) {
                        SDL_SetTextureColorMod(placed->Texture, mod.r, mod.g, mod.b);
                        SDL_SetTextureAlphaMod(placed->Texture, mod.a);
                        SDL_RenderCopy(renderer, placed->Texture, &placed->Src, &placed->Dst);
                    }
                    break;
                case Way::SdlRotatingCopy:
                    SDL_SetTextureColorMod(raster.Texture, mod.r, mod.g, mod.b);
                    SDL_SetTextureAlphaMod(raster.Texture, mod.a);
                    SDL_RenderCopyExF(renderer, raster.Texture, &src, &dst, angle, nullptr, SDL_FLIP_NONE);
                    break;
            }
            SDL_RenderFlush(renderer);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // As the player: the present copies the whole screen out, and the next frame comes 1/60 s later,
            // which leaves little of the screen or the picture in the caches.
            state.PauseTiming();
            std::memcpy(presented.data(), screen->pixels, presented.size());
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            state.ResumeTiming();
        }
        state.counters["ns_per_px"] =
            seconds * 1e9 / static_cast<double>(state.iterations()) / (static_cast<double>(side) * side);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

BENCHMARK_CAPTURE(Rays, IntoScreen, Way::IntoScreen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rays, KeptTexture, Way::KeptTexture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rays, SdlRotatingCopy, Way::SdlRotatingCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
