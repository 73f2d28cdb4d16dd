// What the settings and the player's platform services add to a frame: the main scene's frame with the settings
// popup open (its switches, the credits page and the cross-promotion card on screen), and the player's once-a-frame
// look at its message-box helpers while none is open.
#include <benchmark/benchmark.h>

#include "bench/FullBoardScene.h"
#include "engine/Backends/Sdl/SdlMessageBoxes.h"
#include "game/Game.h"
#include "game/UI/UISettings.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

void BM_MainSceneFrameWithSettingsOpen(benchmark::State& state) {
    Bench::WithFullBoard(Engine::RuntimePlatform::Other, 300, [&](Engine::HeadlessBackend& backend) {
        Merge::UISettings* settings = Merge::Game::UISettings();
        settings->Show();
        settings->OnCreditsButtonClick();
        backend.Frames(60);
        for (auto _ : state) backend.Frame();
        state.SetLabel("40 pieces, settings and credits open");
    });
}
BENCHMARK(BM_MainSceneFrameWithSettingsOpen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MessageBoxPollWithNoneOpen(benchmark::State& state) {
    Engine::SdlMessageBoxes boxes;
    for (auto _ : state) boxes.Poll();
}
BENCHMARK(BM_MessageBoxPollWithNoneOpen);

}  // namespace

BENCHMARK_MAIN();
