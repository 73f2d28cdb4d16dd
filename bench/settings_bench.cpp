// What the settings and the player's platform services add to a frame: the main scene's frame with the settings
// popup open (its switches, the credits page and the cross-promotion card on screen), and the player's once-a-frame
// look at its message-box helpers while none is open.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "content/ContentRegistry.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Backends/Sdl/SdlMessageBoxes.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/Game.h"
#include "game/UI/UISettings.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "ostrel/Tweening/TweenManager.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

void BM_MainSceneFrameWithSettingsOpen(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("ostrel-bench-settings-" + std::to_string(::getpid()));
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
        backend.Frames(300);
        Merge::UISettings* settings = Merge::Game::UISettings();
        settings->Show();
        settings->OnCreditsButtonClick();
        backend.Frames(60);

        for (auto _ : state) backend.Frame();
        state.SetLabel("40 pieces, settings and credits open");
    }
    Ostrel::Tweening::TweenManager::ResetForTests();
    Ostrel::Audio::AudioManager::ResetForTests();
    Engine::SceneManager::ClearRegistry();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MainSceneFrameWithSettingsOpen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MessageBoxPollWithNoneOpen(benchmark::State& state) {
    Engine::SdlMessageBoxes boxes;
    for (auto _ : state) boxes.Poll();
}
BENCHMARK(BM_MessageBoxPollWithNoneOpen);

}  // namespace

BENCHMARK_MAIN();
