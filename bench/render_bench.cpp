// The player's drawing on SDL's software renderer (the screenshots' renderer, and the slowest the player may get).
//   Sprites_EngineVsBare: 200 sprites of the pictures and sizes the game draws a full board with, through the
//     engine's renderer and through a bare loop of SDL_RenderCopy calls with rasters of the same sizes on the same
//     kind of renderer, the two sides taking turns; the engine should stay within 1.2x (counter "ratio").
//   FullBoard/*: the main scene with a full board and the HUD at 540 x 960 (goal: a median of 4 ms or less).
// The bare loop calls SDL itself: it is the yardstick the engine is measured against.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ContentAssets.h"
#include "app/Session.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Backends/Sdl/SpriteCache.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/UI/UIInfoPopup.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "tests/support/FullBoard.h"

namespace {

constexpr int width = 540;
constexpr int height = 960;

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
        Merge::GameData data = TestSupport::FullBoardRecord(
            30, 14, [](size_t i) { return i % 9 == 4 ? 100 + 1 + i % 3 : 1 + (i * 7) % 14; });
        data.Economy.Coins = 9.87e6f;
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

// The pictures and sizes the game itself draws its world with on a full board at 540 x 960 (floors, pieces,
// boxes), as the renderer computes them.
struct DrawnPicture {
    std::string Source;
    int Width;
    int Height;
};

std::vector<DrawnPicture> GameSizes() {
    FullBoard board;
    std::vector<DrawnPicture> found;
    const Engine::Camera* camera = Engine::Camera::Main();
    const float pixelsPerUnit = static_cast<float>(height) / (2.0f * camera->OrthographicSize());
    std::vector<Engine::SpriteRenderer*> renderers;
    for (const auto& scene : board.session->World().Scenes())
        for (Engine::GameObject* root : scene->RootObjects()) root->GetComponentsInChildren(renderers);
    for (const Engine::SpriteRenderer* r : renderers) {
        const Engine::SpriteRef& sprite = r->GetSprite();
        if (!sprite || !r->GetGameObject()->ActiveInHierarchy()) continue;
        const Engine::Transform::Matrix m = r->GetTransform()->LocalToWorldMatrix();
        const int w = static_cast<int>(
            std::lround(std::hypot(m.m[0][0], m.m[1][0], m.m[2][0]) * sprite->WorldSize().x * pixelsPerUnit));
        const int h = static_cast<int>(
            std::lround(std::hypot(m.m[0][1], m.m[1][1], m.m[2][1]) * sprite->WorldSize().y * pixelsPerUnit));
        if (w < 8 || h < 8) continue;
        bool known = false;
        for (const DrawnPicture& d : found)
            known = known || (d.Source == sprite->Source && d.Width == w && d.Height == h);
        if (!known) found.push_back({sprite->Source, w, h});
    }
    return found;
}

constexpr int spriteCount = 200;
constexpr int columns = 10;

// Sprite i of the scene: one of the game's pictures at its size, on a grid whose pitch is a little less than the
// largest size, so that neighbours overlap and blend. Top-left corner in screen pixels.
SDL_Rect Place(const std::vector<DrawnPicture>& pictures, int i) {
    const DrawnPicture& p = pictures[static_cast<size_t>(i) % pictures.size()];
    const int pitchX = (width - 8) / columns;
    const int pitchY = (height - 8) / (spriteCount / columns);
    return {4 + (i % columns) * pitchX, 4 + (i / columns) * pitchY, p.Width, p.Height};
}

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// The engine's side: a world of sprite renderers seen by a camera of 100 pixels a unit.
class SpriteScene {
public:
    explicit SpriteScene(const std::vector<DrawnPicture>& pictures) {
        Engine::Application::SetScreen(width, height);
        Engine::GameObject* eye = world.CreateGameObject("Main Camera");
        eye->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
        auto* camera = eye->AddComponent<Engine::Camera>();
        camera->SetOrthographicSize(static_cast<float>(height) / 200.0f);
        for (const DrawnPicture& p : pictures) {
            auto sprite = std::make_shared<Engine::Sprite>();
            sprite->Source = p.Source;
            sprite->Size = {static_cast<float>(p.Width), static_cast<float>(p.Height)};
            sprites.push_back(sprite);
        }
        for (int i = 0; i < spriteCount; ++i) {
            const SDL_Rect r = Place(pictures, i);
            const float cx = static_cast<float>(r.x) + static_cast<float>(r.w) / 2.0f - width / 2.0f;
            const float cy = height / 2.0f - (static_cast<float>(r.y) + static_cast<float>(r.h) / 2.0f);
            Engine::GameObject* go = world.CreateGameObject("piece");
            go->GetTransform()->SetPosition({cx / 100.0f, cy / 100.0f, 0.0f});
            auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
            renderer->SetSprite(sprites[static_cast<size_t>(i) % sprites.size()]);
            renderer->SetSortingOrder(i / columns);
        }
    }

    Engine::World world;
    std::vector<Engine::SpriteRef> sprites;
};

// The bare side: the same pictures rasterised at the same sizes (SDL_image, sized as the engine sizes them) and
// drawn by a plain loop of SDL_RenderCopy calls on the same kind of renderer.
class BareScene {
public:
    BareScene(const std::vector<DrawnPicture>& pictures, SDL_Renderer* renderer)
        : target(renderer), pictures(pictures) {
        const Engine::AssetSource assets = App::ContentAssets();
        for (const DrawnPicture& p : pictures) {
            const auto bytes = assets(p.Source);
            if (!bytes) return;
            const std::string svg = Engine::SpriteCache::SizedSvg(*bytes, p.Width, p.Height);
            SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
            SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, p.Width, p.Height);
            SDL_RWclose(rw);
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, argb);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            textures.push_back(texture);
            SDL_FreeSurface(argb);
            SDL_FreeSurface(raw);
        }
    }
    ~BareScene() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    }
    bool Ready() const { return textures.size() == pictures.size(); }

    void Draw() {
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
        SDL_RenderFillRect(target, nullptr);
        for (int i = 0; i < spriteCount; ++i) {
            const SDL_Rect r = Place(pictures, i);
            SDL_RenderCopy(target, textures[static_cast<size_t>(i) % textures.size()], nullptr, &r);
        }
    }

private:
    SDL_Renderer* target;
    std::vector<DrawnPicture> pictures;
    std::vector<SDL_Texture*> textures;
};

// Both sides in turns within each iteration, so that whatever else the machine does weighs on both alike.
void Sprites_EngineVsBare(benchmark::State& state) {
    const std::vector<DrawnPicture> pictures = GameSizes();
    if (pictures.empty()) {
        state.SkipWithError("the game drew no sprites");
        return;
    }
    SpriteScene scene(pictures);
    Target engineTarget;
    Target bareTarget;
    Engine::SdlRenderer renderer(engineTarget.renderer, App::ContentAssets());
    BareScene bare(pictures, bareTarget.renderer);
    if (!bare.Ready()) {
        state.SkipWithError("the pictures are not built in");
        return;
    }
    // Past the settling frames, so that the engine draws from exact rasters as it does on a still screen.
    for (int i = 0; i < 30; ++i) {
        renderer.Draw(scene.world);
        SDL_RenderFlush(engineTarget.renderer);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{};
    Clock::duration bareTime{};
    int64_t rounds = 0;
    for (auto _ : state) {
        const bool engineFirst = (rounds & 1) == 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = Clock::now();
            if ((side == 0) == engineFirst) {
                renderer.Draw(scene.world);
                SDL_RenderFlush(engineTarget.renderer);
                engine += Clock::now() - start;
            } else {
                bare.Draw();
                SDL_RenderFlush(bareTarget.renderer);
                bareTime += Clock::now() - start;
            }
        }
        ++rounds;
    }
    const double engineUs = std::chrono::duration<double, std::micro>(engine).count() / static_cast<double>(rounds);
    const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / static_cast<double>(rounds);
    state.counters["engine_us"] = engineUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = engineUs / bareUs;
    state.counters["scaled_copies"] = renderer.Stats().ScaledCopies;
    state.counters["sizes"] = static_cast<double>(pictures.size());
}
BENCHMARK(Sprites_EngineVsBare)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
