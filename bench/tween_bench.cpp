// The tween pass over 10,000 active scale tweens (the game's most common kind), and the cost of making one.
// Goals: at most 8 ns per tween per pass, and no allocation during the pass.
#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"

#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/World.h"
#include "ostrel/Tweening/OstrelTween.h"
#include "ostrel/Tweening/TweenManager.h"

namespace {

using namespace Ostrel::Tweening;

constexpr int TweenCount = 10000;

void BM_TweenPassScale10000(benchmark::State& state) {
    TweenManager::ResetForTests();
    Engine::World world;
    std::vector<Engine::GameObject*> targets;
    for (int i = 0; i < TweenCount; ++i) targets.push_back(world.CreateGameObject("piece"));
    // Long enough to stay active through every iteration.
    for (Engine::GameObject* target : targets) OstrelTween::TweenScale(target, 1.2f, 1.0e7f);
    TweenManager::Tick(1.0f / 60.0f);  // moves them in

    const long long before = Bench::allocations.load();
    for (auto _ : state) TweenManager::Tick(1.0f / 60.0f);
    const long long during = Bench::allocations.load() - before;

    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * TweenCount,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] = static_cast<double>(during) / static_cast<double>(state.iterations());
    state.counters["active"] = static_cast<double>(TweenManager::ActiveCount());
    TweenManager::ResetForTests();
}
BENCHMARK(BM_TweenPassScale10000)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Making, registering and finishing one tween (a pass moves it in and drops it after the kill).
void BM_TweenCreateScale(benchmark::State& state) {
    TweenManager::ResetForTests();
    Engine::World world;
    Engine::GameObject* target = world.CreateGameObject("piece");
    OstrelTween::TweenScale(target, 1.2f, 1.0f)->Kill(false);  // makes the runner outside the loop
    TweenManager::Tick(0.0f);
    TweenManager::Tick(0.0f);

    const long long before = Bench::allocations.load();
    for (auto _ : state) {
        auto tween = OstrelTween::TweenScale(target, 1.2f, 0.2f);
        TweenManager::Tick(1.0f / 60.0f);
        tween->Kill(false);
        TweenManager::Tick(1.0f / 60.0f);
    }
    const long long during = Bench::allocations.load() - before;
    state.counters["allocs_per_tween"] = static_cast<double>(during) / static_cast<double>(state.iterations());
    TweenManager::ResetForTests();
}
BENCHMARK(BM_TweenCreateScale)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
