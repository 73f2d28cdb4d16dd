// A frame of the main scene with a full board: 40 producing pieces of mixed
// levels, with their floating texts and pulses running.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "content/ContentRegistry.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/Game.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "ostrel/Tweening/TweenManager.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

void BM_MainSceneFullBoardFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("ostrel-bench-" + std::to_string(::getpid()));
    Engine::Log::SetMuted(true);
    Engine::Application::SetDataDirectory(dir.string());
    Engine::PlayerPrefs::Reload();
    Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(1781524800.0));
    Engine::Random::InitState(7);

    Merge::GameData data;
    data.Tutorial.State = Merge::TutorialState::Done;
    data.Progress.Level = 35;
    data.HighestPieceDiscovered = 30;
    for (size_t i = 0; i < data.Board.Tiles.size(); ++i) data.Board.Tiles[i] = static_cast<int16_t>(1 + (i * 7) % 30);
    Ostrel::Utils::JsonSerialization::SaveJSON(data);

    {
        Engine::World world;
        Engine::PointerEventSystem events(world);
        Engine::HeadlessBackend backend(world);
        Content::RegisterScenes();
        Engine::SceneManager::LoadScene(Content::FirstScene());
        // Past the loading fade and long enough that every piece has produced and texts are in flight.
        backend.Frames(400);

        for (auto _ : state) backend.Frame();
        state.SetLabel("40 pieces");
    }
    // Each run is a fresh process as far as the game can tell: nothing may point into the old world.
    Ostrel::Tweening::TweenManager::ResetForTests();
    Ostrel::Audio::AudioManager::ResetForTests();
    Engine::SceneManager::ClearRegistry();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MainSceneFullBoardFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
