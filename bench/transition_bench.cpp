// The moments a screen changes, drawn as the player draws them on SDL's software renderer (incrementally): each
// popup's opening and closing, the roulette's spin and result and its close, a rewarded ad's opening and closing.
// Every frame of a transition is timed whole (the game's step and the drawing; the processor time of the thread)
// from the frame that starts it to the last one it moves in. Per transition: "worst_ms", "p99_ms", "median_ms", and
// "low_fps", the lowest fps of any 0.25 s of it on a 60 Hz display (a frame longer than 16.7 ms holds the screen for
// the vsyncs it missed). Also per frame, in screens' worth of pixels: copied, modulated (copied with a colour or
// alpha), redrawn ("damaged") and recomposed from the kept lower layers ("base"); "rasters", pictures rasterised
// in frames per round, and "warmed", those made ahead on the warming thread.
// Each transition is played `rounds` times over (a fresh game for each benchmark), the first round included: a
// popup's first opening is the one a player sees.
//   ./transition_bench [--benchmark_filter=settings]   (540 x 960; OSTREL_BENCH_SIZE=1080 for 1080 x 1920;
//   OSTREL_BENCH_ROUNDS=N rounds instead of 3; OSTREL_BENCH_WINDOW=1 to draw into a window as the player does, its
//   present included, at 60 frames a second: needs a display, e.g. xvfb-run -s "-screen 0 1200x2000x24")
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ContentAssets.h"
#include "bench/FullBoardScene.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlBackend.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/World.h"
#include "game/Game.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UISettings.h"
#include "game/UI/UIShop.h"
#include "game/UI/UISurpriseBox.h"
#include "sdk/MobileAds/Sandbox.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Frames = std::function<void(int)>;  // runs and draws n frames, timing them when the transition is on

struct Transition {
    const char* Name;
    // Brings the screen to where the transition starts (untimed).
    std::function<void(Frames)> Before;
    // Starts it; the frames after it are timed.
    std::function<void()> Start;
    int Length;  // frames the transition moves in, at 60 fps
    // Puts the game back as it was before `Before` (untimed), for the next round.
    std::function<void(Frames)> After;
};

void Close(Merge::MergePanel* panel, Frames frames) {
    panel->Hide();
    frames(40);
}

const Transition transitions[] = {
    {"settings_open", [](Frames) {}, [] { Merge::Game::UISettings()->Show(); }, 18,
     [](Frames f) { Close(Merge::Game::UISettings(), f); }},
    {"settings_close",
     [](Frames f) {
         Merge::Game::UISettings()->Show();
         f(40);
     },
     [] { Merge::Game::UISettings()->Hide(); }, 18, [](Frames f) { f(20); }},
    {"shop_open", [](Frames) {}, [] { Merge::Game::UIShop()->Show(); }, 18,
     [](Frames f) { Close(Merge::Game::UIShop(), f); }},
    {"shop_close",
     [](Frames f) {
         Merge::Game::UIShop()->Show();
         f(40);
     },
     [] { Merge::Game::UIShop()->Hide(); }, 18, [](Frames f) { f(20); }},
    {"boost_open", [](Frames) {}, [] { Merge::Game::UIDoubleProduction()->Show(); }, 18,
     [](Frames f) { Close(Merge::Game::UIDoubleProduction(), f); }},
    {"boost_close",
     [](Frames f) {
         Merge::Game::UIDoubleProduction()->Show();
         f(40);
     },
     [] { Merge::Game::UIDoubleProduction()->Hide(); }, 18, [](Frames f) { f(20); }},
    {"offline_open", [](Frames) {}, [] { Merge::Game::UIOfflineEarnings()->Show(123456.0f); }, 18,
     [](Frames f) { Close(Merge::Game::UIOfflineEarnings(), f); }},
    {"offline_close",
     [](Frames f) {
         Merge::Game::UIOfflineEarnings()->Show(123456.0f);
         f(40);
     },
     [] { Merge::Game::UIOfflineEarnings()->Hide(); }, 18, [](Frames f) { f(20); }},
    // Its opening, the wheel's spin and the result coming in.
    {"roulette_spin", [](Frames) {}, [] { Merge::Game::UISurpriseBox()->Show(12, [](int16_t) {}); }, 240,
     [](Frames f) { Merge::Game::UISurpriseBox()->Hide(), f(40); }},
    {"roulette_close",
     [](Frames f) {
         Merge::Game::UISurpriseBox()->Show(12, [](int16_t) {});
         f(300);
     },
     [] { Merge::Game::UISurpriseBox()->Hide(); }, 18, [](Frames f) { f(20); }},
    {"rewarded_ad_open",
     [](Frames f) {
         Merge::Game::UIDoubleProduction()->Show();
         f(150);
     },
     [] { Merge::Game::UIDoubleProduction()->OnAdButtonClick(); }, 30,
     [](Frames f) {
         Sdk::MobileAds::Sandbox::Close();
         f(60);
         Close(Merge::Game::UIDoubleProduction(), f);
         f(150);
     }},
    {"rewarded_ad_close",
     [](Frames f) {
         Merge::Game::UIDoubleProduction()->Show();
         f(150);
         Merge::Game::UIDoubleProduction()->OnAdButtonClick();
         f(60);
     },
     [] { Sdk::MobileAds::Sandbox::Close(); }, 30,
     [](Frames f) {
         f(20);
         Close(Merge::Game::UIDoubleProduction(), f);
         f(150);
     }},
};

// This thread's processor time: on a machine shared with other work, the wall clock's frame times say more of
// the neighbours than of the frame (the wall clock's worst frame is reported beside, as "wall_worst_ms").
double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int Side() {
    const char* size = std::getenv("OSTREL_BENCH_SIZE");
    return size && std::string(size) == "1080" ? 1080 : 540;
}

bool InWindow() {
    const char* window = std::getenv("OSTREL_BENCH_WINDOW");
    return window && std::string(window) == "1";
}

int Rounds() {
    const char* rounds = std::getenv("OSTREL_BENCH_ROUNDS");
    return rounds ? std::max(1, std::atoi(rounds)) : 3;
}

// The lowest frame rate over any 0.25 s of the frames, as a 60 Hz display shows them.
double LowestWindowFps(const std::vector<double>& ms) {
    constexpr double vsync = 1000.0 / 60.0;
    std::vector<double> shown;
    for (double t : ms) shown.push_back(std::max(1.0, std::ceil(t / vsync - 1e-6)) * vsync);
    double lowest = 60.0;
    for (size_t i = 0; i < shown.size(); ++i) {
        double sum = 0.0;
        size_t n = 0;
        for (size_t j = i; j < shown.size() && sum < 250.0; ++j, ++n) sum += shown[j];
        if (sum >= 250.0 - 1e-6) lowest = std::min(lowest, static_cast<double>(n) * 1000.0 / sum);
    }
    // A transition shorter than the window: its frames and the steady ones either side of it.
    if (!shown.empty()) {
        double sum = 0.0;
        for (double t : shown) sum += t;
        if (sum < 250.0) {
            const double steady = (250.0 - sum) / vsync;
            lowest = std::min(lowest, (static_cast<double>(shown.size()) + steady) * 1000.0 / 250.0);
        }
    }
    return lowest;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(std::lround(p / 100.0 * static_cast<double>(values.size() - 1))))];
}

void Play(benchmark::State& state, const Transition& transition) {
    const int width = Side();
    const int height = width * 16 / 9;
    Engine::Application::SetScreen(width, height);
    Bench::WithFullBoard(
        Engine::RuntimePlatform::Android, 240,
        [&](Engine::HeadlessBackend& backend) {
            Engine::World& world = *Engine::World::Current();
            Engine::OffscreenRenderer renderer(width, height, App::ContentAssets());
            if (!renderer.Valid()) {
                state.SkipWithError(renderer.Error().c_str());
                return;
            }
            renderer.Drawer().SetIncremental(true);
            renderer.Drawer().SetWarming(true);  // as the player's window does
            Engine::SdlBackend window;
            const bool inWindow = InWindow();
            if (inWindow) {
                Engine::SdlBackend::Settings settings;
                settings.Width = width;
                settings.Height = height;
                settings.SizeInPixels = true;
                settings.Assets = App::ContentAssets();
                settings.Audio = false;
                settings.Paced = false;  // paced below, outside the time measured
                std::string error;
                if (!window.Open(settings, error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                window.UseRealClock();
            }
            auto next = std::chrono::steady_clock::now();
            double wallWorst = 0.0;  // of the frames timed
            double lastWall = 0.0;
            // One frame as the player runs it; the processor time it took.
            const auto step = [&](const std::function<void()>& start) {
                const auto begin = std::chrono::steady_clock::now();
                const double cpuBegin = ThreadMilliseconds();
                if (start) start();
                if (inWindow) {
                    window.Frame(world);
                } else {
                    backend.Frame();
                    renderer.Render(world);
                }
                const double took = ThreadMilliseconds() - cpuBegin;
                const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - begin;
                lastWall = wall.count();
                if (inWindow) {
                    next = std::max(next + std::chrono::microseconds(16667), std::chrono::steady_clock::now());
                    std::this_thread::sleep_until(next);
                }
                return took;
            };
            std::vector<double> all;  // every round's frames
            double copied = 0.0, modulated = 0.0, damaged = 0.0, base = 0.0;
            int64_t rasters = 0;
            std::vector<double> round;
            bool timing = false;
            const auto Count = [&] {
                const Engine::SdlRenderer::Counters c = renderer.Drawer().Stats();
                copied += static_cast<double>(c.CopiedPixels);
                modulated += static_cast<double>(c.ModulatedPixels);
                damaged += static_cast<double>(c.DamagedPixels);
                base += static_cast<double>(c.BasePixels);
            };
            const Frames frames = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    const double took = step(nullptr);
                    if (timing) {
                        round.push_back(took);
                        wallWorst = std::max(wallWorst, lastWall);
                        Count();
                    }
                }
            };
            // The screen settled as a player finds it, two seconds after the start (the hidden screens' pictures made
            // meanwhile, as in a player's first seconds).
            frames(120);
            if (!inWindow) {
                renderer.Drawer().FinishWarming();
                frames(1);
            }
            double lowest = 60.0;
            double first = 0.0;  // the worst frame of the first round
            for (auto _ : state) {
                for (int r = 0; r < Rounds(); ++r) {
                    transition.Before(frames);
                    round.clear();
                    timing = true;
                    const int64_t rastersBefore = renderer.Drawer().Stats().Rasters;
                    round.push_back(step(transition.Start));
                    wallWorst = std::max(wallWorst, lastWall);
                    Count();
                    frames(transition.Length - 1);
                    timing = false;
                    rasters += renderer.Drawer().Stats().Rasters - rastersBefore;
                    lowest = std::min(lowest, LowestWindowFps(round));
                    if (r == 0) first = *std::max_element(round.begin(), round.end());
                    all.insert(all.end(), round.begin(), round.end());
                    transition.After(frames);
                }
            }
            state.counters["worst_ms"] = all.empty() ? 0.0 : *std::max_element(all.begin(), all.end());
            state.counters["first_worst_ms"] = first;
            state.counters["p99_ms"] = Percentile(all, 99.0);
            state.counters["median_ms"] = Percentile(all, 50.0);
            state.counters["low_fps"] = lowest;
            state.counters["frames"] = static_cast<double>(all.size());
            state.counters["wall_worst_ms"] = wallWorst;
            if (inWindow) {
                state.counters["window_frames_drawn"] = static_cast<double>(window.FramesDrawn());
                state.counters["window_width"] = Engine::Application::ScreenWidth();
                return;
            }
            // Per frame of the transitions, in screens' worth of pixels; pictures rasterised per round.
            const double screens = static_cast<double>(all.empty() ? 1 : all.size()) * width * height;
            state.counters["copied_screens"] = copied / screens;
            state.counters["modulated_screens"] = modulated / screens;
            state.counters["damaged_screens"] = damaged / screens;
            state.counters["base_screens"] = base / screens;
            state.counters["rasters"] = static_cast<double>(rasters) / Rounds();
            state.counters["warmed"] = static_cast<double>(renderer.Drawer().Stats().WarmedRasters);
        },
        [] {
            // No interstitial: the game's would cover the transition measured (the shop's opening shows one).
            Sdk::MobileAds::Sandbox::SetFill(Sdk::MobileAds::AdFormat::Interstitial, false);
        });
}

const bool registered = [] {
    for (const Transition& t : transitions)
        benchmark::RegisterBenchmark((std::string("Transitions/") + t.Name).c_str(), Play, t)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
