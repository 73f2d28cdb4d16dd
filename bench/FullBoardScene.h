#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/ContentRegistry.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/Random.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/GameData.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "tests/support/FullBoard.h"

namespace Bench {

// The main scene with a full board of 40 producing pieces of mixed levels, booted in a data folder of its own on
// the given platform (Android: the desktop's ads over the sandbox network; Other: no ads provider). After `warmup`
// frames (past the loading fade, every piece has produced and texts are in flight) body gets the backend; then
// everything is reset, so that the next benchmark starts as a fresh process would. `configure`, when given, runs
// after the reset and before the game starts (to script the ad network, say).
template <class Body>
void WithFullBoard(Engine::RuntimePlatform platform, int warmup, Body body, void (*configure)() = nullptr) {
    static int runs = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ostrel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    // A fresh process, on the screen the caller chose.
    const int width = Engine::Application::ScreenWidth(), height = Engine::Application::ScreenHeight();
    Engine::ProcessState::FreshProcess();
    Engine::Application::SetScreen(width, height);
    Engine::Log::SetMuted(true);
    Engine::Application::SetDataDirectory(dir.string());
    Engine::Application::SetPlatform(platform);
    Engine::PlayerPrefs::Reload();
    Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(1781524800.0));
    Engine::Random::InitState(7);
    if (configure) configure();

    Ostrel::Utils::JsonSerialization::SaveJSON(
        TestSupport::FullBoardRecord(35, 30, [](size_t i) { return 1 + (i * 7) % 30; }));
    {
        Engine::World world;
        Engine::PointerEventSystem events(world);
        Engine::HeadlessBackend backend(world);
        Content::RegisterScenes();
        Engine::SceneManager::LoadScene(Content::FirstScene());
        backend.Frames(warmup);
        body(backend);
    }
    // Nothing may point into the old world.
    Engine::ProcessState::FreshProcess();
    std::filesystem::remove_all(dir);
}

}  // namespace Bench
