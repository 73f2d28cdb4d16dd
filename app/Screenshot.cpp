/*
 * Draws the current world offscreen at the application's screen size and saves it as a PNG,
 * reporting failures through error. The renderer is a function-local static shared by successive
 * calls.
 */
#include "app/Screenshot.h"

#include <memory>

#include "app/ContentAssets.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/World.h"

namespace App {

bool TakeScreenshot(const std::string& file, std::string& error) {
    Engine::World* world = Engine::World::Current();
    if (!world) {
        error = "no game is running";
        return false;
    }
    // Kept between shots of one size, so that a series of shots rasterises each picture once.
    static std::unique_ptr<Engine::OffscreenRenderer> renderer;
    const int width = Engine::Application::ScreenWidth();
    const int height = Engine::Application::ScreenHeight();
    // Size is the only key: a second 1080 x 1920 shot reuses the renderer, while a 1920 x 1080 one
    // replaces it.
    if (!renderer || renderer->Width() != width || renderer->Height() != height)
        renderer = std::make_unique<Engine::OffscreenRenderer>(width, height, ContentAssets());
    if (!renderer->Valid()) {
        error = renderer->Error();
        return false;
    }
    renderer->Render(*world);
    return renderer->SavePng(file, error);
}

}  // namespace App
