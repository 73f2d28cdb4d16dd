// A frame of the main scene with a full board: 40 producing pieces of mixed
// levels, with their floating texts and pulses running.
#include <benchmark/benchmark.h>

#include "bench/FullBoardScene.h"

namespace {

void BM_MainSceneFullBoardFrame(benchmark::State& state) {
    Bench::WithFullBoard(Engine::RuntimePlatform::Other, 400, [&](Engine::HeadlessBackend& backend) {
        for (auto _ : state) backend.Frame();
        state.SetLabel("40 pieces");
    });
}
BENCHMARK(BM_MainSceneFullBoardFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
