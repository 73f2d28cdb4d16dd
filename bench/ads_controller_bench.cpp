// The cost of advertising in a frame: the ads controller's step alone, with a banner, an interstitial and
// four rewarded zones loaded from the sandbox network, and the full-board frame of the main scene with
// the ads running against the same frame without an ads provider.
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
#include "game/ThirdParties/AdsController.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "ostrel/Tweening/TweenManager.h"
#include "sdk/MobileAds/Sandbox.h"
#include "thirdparties/Ads/Ads.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

// A full board of 40 producing pieces, past the loading fade and long enough that every piece has
// produced, every ad has loaded and the banner is up; then the benchmark's frames.
template <class Body>
void WithFullBoard(benchmark::State& state, bool ads, Body body) {
    const auto dir = std::filesystem::temp_directory_path() / ("ostrel-ads-bench-" + std::to_string(::getpid()));
    Engine::Log::SetMuted(true);
    Engine::Application::SetDataDirectory(dir.string());
    Engine::Application::SetPlatform(ads ? Engine::RuntimePlatform::Android : Engine::RuntimePlatform::Other);
    Engine::PlayerPrefs::Reload();
    Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(1781524800.0));
    Engine::Random::InitState(7);
    Sdk::MobileAds::Sandbox::ResetForTests();
    Ostrel::ThirdParties::Ads::Ads::ResetForTests();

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
        backend.Frames(400);
        const Merge::AdsController& controller = Merge::Game::Ads();
        if (ads && !(controller.BannerLoaded() && controller.InterstitialLoaded() && controller.Rewardeds().size() == 4)) {
            state.SkipWithError("the ads did not load");
        } else {
            body(backend);
        }
    }
    Ostrel::ThirdParties::Ads::Ads::ResetForTests();
    Sdk::MobileAds::Sandbox::ResetForTests();
    Ostrel::Tweening::TweenManager::ResetForTests();
    Ostrel::Audio::AudioManager::ResetForTests();
    Engine::SceneManager::ClearRegistry();
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Other);
    std::filesystem::remove_all(dir);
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
