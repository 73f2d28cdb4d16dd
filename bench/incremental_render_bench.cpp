// The player's own drawing path: SDL's software renderer drawing incrementally (only what differs from the frame
// before), over the screens a player spends time on, each with something moving. Per screen: the time one frame
// takes to draw (the game's step is not timed), the counter "drawn_px", the pixels redrawn per frame on
// average, against "screen_px", "base_px", the pixels of the kept lower layers recomposed per frame,
// "turned_px", the pixels of turned pictures turned by hand per frame, and "cached_mib", the textures kept at the
// end (against SdlRenderer::KeptTextureBytes beyond the frame's own).
//   ./incremental_render_bench [--benchmark_filter=Screens/shop]   (540 x 960; OSTREL_BENCH_SIZE=1080 for 1080 x 1920;
//   OSTREL_BENCH_ITERATIONS=N frames per screen instead of 200, for a profiler)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/ContentAssets.h"
#include "bench/FullBoardScene.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/World.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UISettings.h"
#include "game/UI/UIShop.h"
#include "game/UI/UISurpriseBox.h"
#include "sdk/MobileAds/Sandbox.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

struct Screen {
    const char* Name;
    // Opens the screen; frames run after it until the drawing is measured.
    std::function<void(Engine::HeadlessBackend&)> Open;
};

const Screen screens[] = {
    {"board", [](Engine::HeadlessBackend&) {}},
    {"shop", [](Engine::HeadlessBackend&) { Merge::Game::UIShop()->Show(); }},
    {"settings", [](Engine::HeadlessBackend&) { Merge::Game::UISettings()->Show(); }},
    {"boost",
     [](Engine::HeadlessBackend&) {
         Merge::Game::UIDoubleProduction()->Show();
         Merge::Game::UIDoubleProduction()->OnRewardAction();  // the clock runs
     }},
    {"rewarded_ad",
     [](Engine::HeadlessBackend& backend) {
         Merge::Game::UIDoubleProduction()->Show();
         backend.Frames(150);  // the ad loads meanwhile
         Merge::Game::UIDoubleProduction()->OnAdButtonClick();
     }},
    {"roulette", [](Engine::HeadlessBackend&) { Merge::Game::UISurpriseBox()->Show(12, [](int16_t) {}); }},
    {"offline", [](Engine::HeadlessBackend&) { Merge::Game::UIOfflineEarnings()->Show(123456.0f); }},
};

int Side() {
    const char* size = std::getenv("OSTREL_BENCH_SIZE");
    return size && std::string(size) == "1080" ? 1080 : 540;
}

void Screens(benchmark::State& state, const Screen& screen) {
    const int width = Side();
    const int height = width * 16 / 9;
    Engine::Application::SetScreen(width, height);
    Bench::WithFullBoard(
        Engine::RuntimePlatform::Android, 240,
        [&](Engine::HeadlessBackend& backend) {
            Engine::World& world = *Engine::World::Current();
            Engine::OffscreenRenderer renderer(width, height, App::ContentAssets());
            if (!renderer.Valid()) {
                state.SkipWithError(renderer.Error().c_str());
                return;
            }
            renderer.Drawer().SetIncremental(true);
            screen.Open(backend);
            // Past the opening animation; the next frames are the screen as it stays.
            for (int i = 0; i < 40; ++i) {
                backend.Frame();
                renderer.Render(world);
            }
            int64_t drawn = 0;
            int64_t recomposed = 0;
            int64_t frames = 0;
            const int64_t turnedBefore = renderer.Drawer().Stats().TurnedPixels;
            for (auto _ : state) {
                state.PauseTiming();
                backend.Frame();
                state.ResumeTiming();
                renderer.Render(world);
                drawn += renderer.Drawer().Stats().DamagedPixels;
                recomposed += renderer.Drawer().Stats().BasePixels;
                ++frames;
            }
            state.counters["drawn_px"] = static_cast<double>(drawn) / static_cast<double>(frames > 0 ? frames : 1);
            state.counters["base_px"] = static_cast<double>(recomposed) / static_cast<double>(frames > 0 ? frames : 1);
            state.counters["screen_px"] = static_cast<double>(width) * height;
            state.counters["turned_px"] = static_cast<double>(renderer.Drawer().Stats().TurnedPixels - turnedBefore) /
                                          static_cast<double>(frames > 0 ? frames : 1);
            state.counters["cached_mib"] = static_cast<double>(renderer.Drawer().Stats().CachedBytes) / (1 << 20);
            state.counters["ad_showing"] = Sdk::MobileAds::Sandbox::IsShowing() ? 1 : 0;
        },
        [] {
            // No interstitial fill: the game's interstitial would otherwise cover the screen measured (the shop's
            // opening shows one); the rewarded screen still gets its ad.
            Sdk::MobileAds::Sandbox::SetFill(Sdk::MobileAds::AdFormat::Interstitial, false);
        });
}

const bool registered = [] {
    for (const Screen& s : screens)
        benchmark::RegisterBenchmark((std::string("Screens/") + s.Name).c_str(), Screens, s)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(std::getenv("OSTREL_BENCH_ITERATIONS")
                             ? std::max(1, std::atoi(std::getenv("OSTREL_BENCH_ITERATIONS")))
                             : 200);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
