// The cost of advertising in a frame: the ads controller's step alone, with a banner, an interstitial and
// four rewarded zones loaded from the sandbox network, and the full-board frame of the main scene with
// the ads running against the same frame without an ads provider.
#include <benchmark/benchmark.h>

#include "bench/FullBoardScene.h"
#include "game/Game.h"
#include "game/ThirdParties/AdsController.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

// The full board with, for ads, every ad loaded and the banner up; then the benchmark's frames.
template <class Body>
void WithFullBoard(benchmark::State& state, bool ads, Body body) {
    const auto platform = ads ? Engine::RuntimePlatform::Android : Engine::RuntimePlatform::Other;
    Bench::WithFullBoard(platform, 400, [&](Engine::HeadlessBackend& backend) {
        const Merge::AdsController& controller = Merge::Game::Ads();
        if (ads &&
            !(controller.BannerLoaded() && controller.InterstitialLoaded() && controller.Rewardeds().size() == 4)) {
            state.SkipWithError("the ads did not load");
        } else {
            body(backend);
        }
    });
}

void BM_AdsControllerStep(benchmark::State& state) {
    WithFullBoard(state, true, [&](Engine::HeadlessBackend&) {
        Merge::AdsController& controller = Merge::Game::Ads();
        for (auto _ : state) controller.Update();
        state.SetLabel("banner, interstitial, 4 rewarded zones loaded");
    });
}
BENCHMARK(BM_AdsControllerStep)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullBoardFrameWithoutAds(benchmark::State& state) {
    WithFullBoard(state, false, [&](Engine::HeadlessBackend& backend) {
        for (auto _ : state) backend.Frame();
        state.SetLabel("40 pieces, no ads provider");
    });
}
BENCHMARK(BM_FullBoardFrameWithoutAds)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullBoardFrameWithAds(benchmark::State& state) {
    WithFullBoard(state, true, [&](Engine::HeadlessBackend& backend) {
        for (auto _ : state) backend.Frame();
        state.SetLabel("40 pieces, banner up, 4 zones and an interstitial loaded");
    });
}
BENCHMARK(BM_FullBoardFrameWithAds)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
