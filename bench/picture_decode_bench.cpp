// What decoding the largest promotion picture allowed costs (too much for one frame, hence its place on the
// download's thread), and what a refused one costs (its header alone is read).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/Backends/Sdl/SdlImageDecoder.h"
#include "engine/Render/ImageDecoder.h"
#include "game/ThirdParties/CrossPromotionController.h"

namespace {

// A PNG of the largest size taken, with some variety so that it compresses as a picture would.
std::string LargestPng() {
    const Engine::ImageLimits limits = Ostrel::Games::Merge::CrossPromotionController::PictureLimits();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, limits.MaxWidth, limits.MaxHeight, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint8_t* px = p + y * s->pitch + x * 4;
            px[0] = static_cast<uint8_t>(x);
            px[1] = static_cast<uint8_t>(y);
            px[2] = static_cast<uint8_t>((x * y) >> 6);
            px[3] = 255;
        }
    std::string out(64u * 1024u * 1024u, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

void BM_DecodeLargestPromotionPicture(benchmark::State& state) {
    Engine::SdlImageDecoder::Install();
    const std::string png = LargestPng();
    const Engine::ImageLimits limits = Ostrel::Games::Merge::CrossPromotionController::PictureLimits();
    for (auto _ : state) {
        std::string error;
        auto pixels = Engine::ImageDecoder::Decode(png, limits, error);
        benchmark::DoNotOptimize(pixels);
        if (!pixels) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodeLargestPromotionPicture)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RefuseOversizedPromotionPicture(benchmark::State& state) {
    Engine::SdlImageDecoder::Install();
    // The header of a 20000 x 20000 picture: refused before any decoding.
    std::string png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\x00\x00\x00", 29);
    const Engine::ImageLimits limits = Ostrel::Games::Merge::CrossPromotionController::PictureLimits();
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(Engine::ImageDecoder::Decode(png, limits, error));
    }
}
BENCHMARK(BM_RefuseOversizedPromotionPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
