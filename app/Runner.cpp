#include "app/Runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/Options.h"
#include "content/ContentRegistry.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"

namespace App {

namespace {
std::atomic<bool> stopSignal{false};

void OnSignal(int) { stopSignal = true; }

void ApplyPlatform(const Options& o) {
    Engine::Application::SetScreen(o.ScreenWidth, o.ScreenHeight);
    // The unsafe margin (a notch, a status bar) is at the top, so the safe area starts at the bottom.
    const int safe = o.SafeAreaHeight.value_or(o.ScreenHeight);
    Engine::Application::SetSafeArea(Engine::Rect(0.0f, 0.0f, static_cast<float>(o.ScreenWidth), static_cast<float>(safe)));
    if (!o.DataDir.empty()) Engine::Application::SetDataDirectory(o.DataDir);
    const uint32_t seed = o.Seed.value_or(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
    Engine::Random::InitState(seed);
}

int RunHeadless(const Options& o) {
    Engine::Clock::UseVirtualClock(Engine::Clock::UtcNow());
    Engine::World world;
    Engine::HeadlessBackend backend(world);
    Content::RegisterScenes();
    Engine::SceneManager::LoadScene(Content::FirstScene());

    if (o.Frames) {
        backend.Frames(*o.Frames);
    } else {
        // No frame budget: run at the target pace until asked to stop.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        auto next = std::chrono::steady_clock::now();
        const auto frame = std::chrono::microseconds(1'000'000 / 60);
        while (!stopSignal && !Engine::Application::QuitRequested()) {
            backend.Frame();
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }
    world.SendApplicationQuit();
    return 0;
}
}  // namespace

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "ostrel-merge: %s\n%s", parsed.Error.c_str(), Usage());
        return 2;
    }
    const Options& o = parsed.Value;
    if (o.Help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (o.Version) {
        std::printf("ostrel-merge %s\n", Engine::Application::Version().c_str());
        return 0;
    }
    ApplyPlatform(o);
    return RunHeadless(o);
}

}  // namespace App
