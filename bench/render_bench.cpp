// The player's drawing on SDL's software renderer (the screenshots' renderer, and the slowest the player may get).
//   Sprites/Engine vs Sprites/BareLoop: the same 200 sprites through the engine's renderer and through a bare loop
//     of SDL_RenderCopy calls with the same textures on the same renderer; the engine should stay within 1.2x.
//   FullBoard/*: the main scene with a full board and the HUD at 540 x 960 (goal: a median of 4 ms or less).
// The bare loop calls SDL itself: it is the yardstick the engine is measured against.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ContentAssets.h"
#include "app/Session.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/UI/UIInfoPopup.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace {

constexpr int width = 540;
constexpr int height = 960;
constexpr int spriteCount = 200;
constexpr int columns = 10;
constexpr int spritePixels = 54;  // a little more than the 48-pixel pitch, so that neighbours overlap and blend
constexpr int pitch = 48;

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

std::string PieceSource(int i) {
    char name[40];
    std::snprintf(name, sizeof name, "Sprites/piece_%02d.svg", 1 + i % 12);
    return name;
}

// The screen position (top-left corner) of sprite i.
SDL_Rect Place(int i) {
    const int x = 6 + (i % columns) * pitch;
    const int y = 3 + (i / columns) * pitch;
    return {x, y, spritePixels, spritePixels};
}

class SpriteScene {
public:
    SpriteScene() {
        Engine::Application::SetScreen(width, height);
        Engine::GameObject* eye = world.CreateGameObject("Main Camera");
        eye->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
        auto* camera = eye->AddComponent<Engine::Camera>();
        camera->SetOrthographicSize(static_cast<float>(height) / 200.0f);  // 100 pixels a unit
        for (int i = 0; i < 12; ++i) {
            auto sprite = std::make_shared<Engine::Sprite>();
            sprite->Source = PieceSource(i);
            sprite->Size = {static_cast<float>(spritePixels), static_cast<float>(spritePixels)};
            sprites.push_back(sprite);
        }
        for (int i = 0; i < spriteCount; ++i) {
            const SDL_Rect r = Place(i);
            const float cx = static_cast<float>(r.x) + spritePixels / 2.0f - width / 2.0f;
            const float cy = height / 2.0f - (static_cast<float>(r.y) + spritePixels / 2.0f);
            Engine::GameObject* go = world.CreateGameObject("piece");
            go->GetTransform()->SetPosition({cx / 100.0f, cy / 100.0f, 0.0f});
            auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
            renderer->SetSprite(sprites[static_cast<size_t>(i % 12)]);
            renderer->SetSortingOrder(i / columns);
        }
    }

    Engine::World world;
    std::vector<Engine::SpriteRef> sprites;
};

void Sprites_Engine(benchmark::State& state) {
    SpriteScene scene;
    Target target;
    Engine::SdlRenderer renderer(target.renderer, App::ContentAssets());
    renderer.Draw(scene.world);  // rasterises once
    SDL_RenderFlush(target.renderer);
    for (auto _ : state) {
        renderer.Draw(scene.world);
        SDL_RenderFlush(target.renderer);
    }
    state.counters["sprites"] = renderer.Stats().Sprites;
    state.counters["rasters"] = static_cast<double>(renderer.Stats().Rasters);
}
BENCHMARK(Sprites_Engine)->Unit(benchmark::kMicrosecond);

void Sprites_BareLoop(benchmark::State& state) {
    Target target;
    const Engine::AssetSource assets = App::ContentAssets();
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < 12; ++i) {
        const auto bytes = assets(PieceSource(i));
        if (!bytes) {
            state.SkipWithError("the piece pictures are not built in");
            return;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, spritePixels, spritePixels);
        SDL_RWclose(rw);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(target.renderer, argb);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.push_back(texture);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(raw);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(target.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target.renderer, 25, 25, 30, 255);
        SDL_RenderFillRect(target.renderer, nullptr);
        for (int i = 0; i < spriteCount; ++i) {
            const SDL_Rect r = Place(i);
            SDL_RenderCopy(target.renderer, textures[static_cast<size_t>(i % 12)], nullptr, &r);
        }
        SDL_RenderFlush(target.renderer);
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
}
BENCHMARK(Sprites_BareLoop)->Unit(benchmark::kMicrosecond);

// The main scene with every tile taken (pieces of many levels and a few boxes), the tutorial done.
class FullBoard {
public:
    FullBoard() {
        Engine::Log::SetMuted(true);
        directory = std::filesystem::temp_directory_path() / ("ostrel-render-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
        Engine::Application::SetDataDirectory(directory.string());
        Engine::Application::SetScreen(width, height);
        Engine::Clock::UseVirtualClock(Engine::Clock::UtcNow());
        namespace Merge = Ostrel::Games::Merge;
        Merge::GameData data;
        data.Tutorial.State = Merge::TutorialState::Done;
        for (size_t i = 0; i < Merge::BoardData::TileCount; ++i)
            data.Board.Tiles[i] = static_cast<int16_t>(i % 9 == 4 ? 100 + 1 + i % 3 : 1 + (i * 7) % 14);
        data.Progress.Level = 30;
        data.Economy.Coins = 9.87e6f;
        data.HighestPieceDiscovered = 14;
        Ostrel::Utils::JsonSerialization::SaveJSON(data);
        session = std::make_unique<App::Session>();
        session->Launch();
        session->RunUntilReady();
        session->Backend().Frames(120);
    }
    ~FullBoard() {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::filesystem::path directory;
    std::unique_ptr<App::Session> session;
};

void FullBoard_StillFrame(benchmark::State& state) {
    FullBoard board;
    Engine::OffscreenRenderer renderer(width, height, App::ContentAssets());
    for (int i = 0; i < 30; ++i) renderer.Render(board.session->World());
    for (auto _ : state) renderer.Render(board.session->World());
    const auto stats = renderer.Drawer().Stats();
    state.counters["sprites"] = stats.Sprites;
    state.counters["images"] = stats.Images;
    state.counters["texts"] = stats.Texts;
}
BENCHMARK(FullBoard_StillFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The same board behind a popup: its full-screen backdrop dims everything under the panel.
void FullBoard_PopupFrame(benchmark::State& state) {
    FullBoard board;
    Ostrel::Games::Merge::Game::UIInfoPopup()->Show("Level Up!", "More space has been unlocked!");
    board.session->Backend().Frames(60);
    Engine::OffscreenRenderer renderer(width, height, App::ContentAssets());
    for (int i = 0; i < 30; ++i) renderer.Render(board.session->World());
    for (auto _ : state) renderer.Render(board.session->World());
    const auto stats = renderer.Drawer().Stats();
    state.counters["images"] = stats.Images;
    state.counters["scaled_copies"] = stats.ScaledCopies;
    state.counters["modulated_px"] = static_cast<double>(stats.ModulatedPixels);
    state.counters["copied_px"] = static_cast<double>(stats.CopiedPixels);
}
BENCHMARK(FullBoard_PopupFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The game running: pieces produce coins, floating texts rise and fade, boxes drop.
void FullBoard_RunningFrame(benchmark::State& state) {
    FullBoard board;
    Engine::OffscreenRenderer renderer(width, height, App::ContentAssets());
    for (int i = 0; i < 120; ++i) {
        board.session->Backend().Frame();
        renderer.Render(board.session->World());
    }
    int64_t scaled = 0, modulated = 0, copied = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.session->Backend().Frame();
        state.ResumeTiming();
        renderer.Render(board.session->World());
        const auto stats = renderer.Drawer().Stats();
        scaled += stats.ScaledCopies;
        modulated += stats.ModulatedPixels;
        copied += stats.CopiedPixels;
        ++frames;
    }
    state.counters["scaled_copies"] = static_cast<double>(scaled) / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["modulated_px"] = static_cast<double>(modulated) / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["copied_px"] = static_cast<double>(copied) / static_cast<double>(std::max<int64_t>(frames, 1));
}
BENCHMARK(FullBoard_RunningFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
