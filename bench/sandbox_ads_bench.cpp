// The sandbox ad network's share of a frame: its clock, a visible banner, a rewarded ad counting down and loads
// waiting for their answer. It should cost next to nothing against a game frame, and allocate nothing in a frame
// where nothing answers and no second of the countdown turns.
#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"
#include "engine/Platform/PlayerPrefs.h"
#include "sdk/MobileAds/BannerView.h"
#include "sdk/MobileAds/RewardedAd.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/MobileAds/TestUnits.h"

namespace {

namespace Ads = Sdk::MobileAds;

void BM_SandboxAdsFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("ostrel-ads-bench-" + std::to_string(::getpid()));
    Engine::Log::SetMuted(true);
    Engine::Application::SetDataDirectory(dir.string());
    Engine::PlayerPrefs::Reload();
    Ads::Sandbox::ResetForTests();
    {
        Engine::World world;
        Ads::Sandbox::SetLatency(0.0);
        Ads::BannerView banner(std::string(Ads::TestUnits::Banner),
                               Ads::AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(Ads::AdSize::FullWidth),
                               Ads::AdPosition::Top);
        banner.LoadAd({});
        std::shared_ptr<Ads::RewardedAd> ad;
        Ads::RewardedAd::Load(std::string(Ads::TestUnits::Rewarded1), {},
                              [&](std::shared_ptr<Ads::RewardedAd> a, std::optional<Ads::LoadAdError>) { ad = a; });
        world.Step(1.0f / 60.0f);
        // A countdown that never ends within the run, and four loads that never answer.
        Ads::Sandbox::SetRewardedWatchSeconds(1e9);
        ad->Show([](Ads::Reward) {});
        Ads::Sandbox::SetLatency(INFINITY);
        for (auto unit : {Ads::TestUnits::Rewarded1, Ads::TestUnits::Rewarded2, Ads::TestUnits::Rewarded3,
                          Ads::TestUnits::Rewarded4})
            Ads::RewardedAd::Load(std::string(unit), {}, nullptr);
        world.Step(1.0f / 60.0f);

        long frames = 0;
        const long long before = Bench::allocations.load();
        for (auto _ : state) {
            world.Step(1.0f / 60.0f);
            ++frames;
        }
        // Each turning second of the countdown writes one text; everything else allocates nothing.
        state.counters["allocs/frame"] =
            static_cast<double>(Bench::allocations.load() - before) / static_cast<double>(frames);
    }
    Ads::Sandbox::ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_SandboxAdsFrame);

}  // namespace

BENCHMARK_MAIN();
