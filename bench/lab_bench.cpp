// The balance lab's speed: simulated play per second of wall time for 30 days of a casual player (20 h of
// play; the goal is the whole run in at most 60 s) and for one day of an active player (8 h). A third run
// plays the same casual day with every resting frame at 1/60 s instead of 1/30 s and reports where the
// player got to, to show that the longer resting frame leaves the game's pace as it was.
#include <benchmark/benchmark.h>

#include "app/Lab/GreedyPlayer.h"
#include "app/Lab/LabSandbox.h"
#include "app/Lab/Simulation.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/SceneManager.h"
#include "sdk/MobileAds/Sandbox.h"

namespace {

using namespace App::Lab;

void Simulate(benchmark::State& state, const char* kind, int days, float restFrameTime) {
    for (auto _ : state) {
        // Each run is a fresh phone, the Android phone the desktop game stands for (so its ads run over the
        // sandbox network, as in ostrel-merge --simulate); the network forgets what it served before.
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        Sdk::MobileAds::Sandbox::ResetForTests();
        const LabSandbox sandbox(LabSandbox::DefaultStart(), 1);
        Engine::LogCapture quiet(true);
        SimulationSettings settings;
        settings.days = days;
        settings.schedule = *PlayerSchedule::ForKind(kind);
        settings.start = LabSandbox::DefaultStart();
        settings.restFrameTime = restFrameTime;
        GreedyPlayer player(AdPolicy::None, 1);
        Simulation simulation(settings, player);
        const SimulationResult result = simulation.Run();
        state.counters["play_s_per_wall_s"] = benchmark::Counter(result.playSeconds, benchmark::Counter::kIsRate);
        state.counters["calendar_s_per_wall_s"] =
            benchmark::Counter(result.calendarSeconds, benchmark::Counter::kIsRate);
        state.counters["frames"] = static_cast<double>(result.frames);
        state.counters["level"] = result.last.level;
        state.counters["highest_piece"] = result.last.highestPiece;
        state.counters["boxes"] = result.last.boxesOpened;
        state.counters["coins"] = result.last.coins;
        state.counters["production"] = result.last.production;
        Engine::SceneManager::ClearRegistry();
    }
}

void BM_CasualThirtyDays(benchmark::State& state) {
    Simulate(state, "casual", 30, 1.0f / 30.0f);
}
void BM_ActiveOneDay(benchmark::State& state) {
    Simulate(state, "active", 1, 1.0f / 30.0f);
}
void BM_CasualDayResting30fps(benchmark::State& state) {
    Simulate(state, "casual", 1, 1.0f / 30.0f);
}
void BM_CasualDayResting60fps(benchmark::State& state) {
    Simulate(state, "casual", 1, 1.0f / 60.0f);
}

BENCHMARK(BM_CasualThirtyDays)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ActiveOneDay)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CasualDayResting30fps)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CasualDayResting60fps)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
