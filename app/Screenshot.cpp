#include "app/Screenshot.h"

#include <cmath>
#include <memory>

#include "app/ContentAssets.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/Core/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Text.h"

namespace App {

namespace {

// The current frame drawn by the software renderer, or nothing with error set.
Engine::OffscreenRenderer* RenderFrame(std::string& error) {
    Engine::World* world = Engine::World::Current();
    if (!world) {
        error = "no game is running";
        return nullptr;
    }
    // Kept between shots of one size, so that a series of shots rasterises each picture once.
    static std::unique_ptr<Engine::OffscreenRenderer> renderer;
    const int width = Engine::Application::ScreenWidth();
    const int height = Engine::Application::ScreenHeight();
    if (!renderer || renderer->Width() != width || renderer->Height() != height)
        renderer = std::make_unique<Engine::OffscreenRenderer>(width, height, ContentAssets());
    if (!renderer->Valid()) {
        error = renderer->Error();
        return nullptr;
    }
    renderer->Render(*world);
    return renderer.get();
}

void CollectOverflowing(const Engine::Canvas& canvas, const Engine::SdlRenderer& drawer, const Engine::Transform& t,
                        const std::string& path, std::vector<OverflowingText>& out) {
    const Engine::GameObject* go = t.GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    if (const auto* text = go->GetComponent<Engine::Text>(); text && !text->GetText().empty()) {
        const auto drawn = drawer.DrawnTextSize(*text);
        Engine::Vector3 corners[4];
        go->GetRectTransform()->WorldCorners(corners);
        const Engine::Vector2 a = canvas.CanvasToScreen({corners[0].x, corners[0].y});
        const Engine::Vector2 b = canvas.CanvasToScreen({corners[2].x, corners[2].y});
        const float w = std::abs(b.x - a.x);
        const float h = std::abs(b.y - a.y);
        // Half a pixel for the rounding of the raster's size.
        if (drawn.Width > w + 0.5f || drawn.Height > h + 0.5f)
            out.push_back(
                OverflowingText{path, static_cast<float>(drawn.Width), static_cast<float>(drawn.Height), w, h});
    }
    for (const Engine::Transform* child : t.Children())
        CollectOverflowing(canvas, drawer, *child, path + "/" + child->GetGameObject()->Name(), out);
}

}  // namespace

bool TakeScreenshot(const std::string& file, std::string& error) {
    Engine::OffscreenRenderer* renderer = RenderFrame(error);
    return renderer && renderer->SavePng(file, error);
}

bool FindOverflowingTexts(std::vector<OverflowingText>& out, std::string& error) {
    Engine::OffscreenRenderer* renderer = RenderFrame(error);
    if (!renderer) return false;
    std::vector<Engine::Canvas*> canvases;
    Engine::Canvas::InDrawOrder(canvases);
    for (const Engine::Canvas* canvas : canvases)
        for (const Engine::Transform* root : canvas->GetTransform()->Children())
            CollectOverflowing(*canvas, renderer->Drawer(), *root, root->GetGameObject()->Name(), out);
    return true;
}

}  // namespace App
