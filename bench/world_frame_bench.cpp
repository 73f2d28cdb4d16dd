// One frame of a world of 2,000 active objects, each with one component that updates.
#include <benchmark/benchmark.h>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"

namespace {

class Spinner : public Engine::Component {
public:
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};

void BM_WorldFrame2000(benchmark::State& state) {
    Engine::World world;
    for (int i = 0; i < 2000; ++i) world.CreateGameObject("obj")->AddComponent<Spinner>();
    world.Step(1.0f / 60.0f);  // first frame runs the Start steps
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_WorldFrame2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
