#include "app/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/ContentAssets.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/Core/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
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
        // The raster is made at the canvas's scale and then drawn with the scales above the label (a popup fitted
        // to a small screen): its box is compared at the canvas's scale too.
        const Engine::Vector2 box = go->GetRectTransform()->ResolvedSize();
        const float w = std::abs(box.x) * canvas.ScaleFactor();
        const float h = std::abs(box.y) * canvas.ScaleFactor();
        // Half a pixel for the rounding of the raster's size.
        if (drawn.Width > w + 0.5f || drawn.Height > h + 0.5f)
            out.push_back(
                OverflowingText{path, static_cast<float>(drawn.Width), static_cast<float>(drawn.Height), w, h});
    }
    for (const Engine::Transform* child : t.Children())
        CollectOverflowing(canvas, drawer, *child, path + "/" + child->GetGameObject()->Name(), out);
}

// Every shown text with something to say, with its path from its canvas down.
void CollectTexts(const Engine::Transform& t, const std::string& path,
                  std::vector<std::pair<Engine::Text*, std::string>>& out) {
    Engine::GameObject* go = t.GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    if (auto* text = go->GetComponent<Engine::Text>(); text && text->Enabled() && !text->GetText().empty())
        out.emplace_back(text, path);
    for (const Engine::Transform* child : t.Children())
        CollectTexts(*child, path + "/" + child->GetGameObject()->Name(), out);
}

// The screen a UI object belongs to: its ancestor two below the canvas (the canvas, its safe area, the screen).
const Engine::Transform* ScreenOf(const Engine::Transform* t) {
    while (t && t->Parent() && t->Parent()->Parent() && t->Parent()->Parent()->Parent()) t = t->Parent();
    return t;
}

// Whether another screen lies over the point (a popup's dimmed backdrop over the HUD): what it covers is not
// meant to be read now.
bool CoveredByAnotherScreen(const Engine::Transform* text, Engine::Vector2 screenPoint) {
    const Engine::World* world = Engine::World::Current();
    const Engine::EventSystem* events = world ? world->GetEventSystem() : nullptr;
    const Engine::GameObject* hit = events ? events->RaycastAt(screenPoint) : nullptr;
    return hit && hit->GetRectTransform() && ScreenOf(hit->GetTransform()) != ScreenOf(text);
}

double Luminance(uint32_t rgba) {
    auto channel = [](uint32_t v) {
        const double c = static_cast<double>(v & 0xffu) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgba >> 24) + 0.7152 * channel(rgba >> 16) + 0.0722 * channel(rgba >> 8);
}

}  // namespace

bool MeasureTextContrast(std::vector<TextContrast>& out, std::string& error) {
    std::vector<std::pair<Engine::Text*, std::string>> texts;
    std::vector<Engine::Canvas*> canvases;
    Engine::Canvas::InDrawOrder(canvases);
    for (const Engine::Canvas* canvas : canvases)
        for (const Engine::Transform* root : canvas->GetTransform()->Children())
            CollectTexts(*root, root->GetGameObject()->Name(), texts);
    Engine::OffscreenRenderer* renderer = RenderFrame(error);
    if (!renderer) return false;
    const int width = renderer->Width();
    const int height = renderer->Height();
    std::vector<uint32_t> with(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) with[static_cast<size_t>(y * width + x)] = renderer->Pixel(x, y);
    for (auto& [text, path] : texts) text->SetEnabled(false);
    renderer = RenderFrame(error);
    for (auto& [text, path] : texts) text->SetEnabled(true);
    if (!renderer) return false;
    for (const auto& [text, path] : texts) {
        // A label fading in or out is read once it stands.
        const Engine::Canvas* canvas = text->GetGameObject()->GetComponentInParent<Engine::Canvas>();
        if (!canvas || Engine::CanvasGroup::EffectiveAlpha(text->GetGameObject()) < 0.99f) continue;
        Engine::Vector3 corners[4];
        text->GetGameObject()->GetRectTransform()->WorldCorners(corners);
        const Engine::Vector2 a = canvas->CanvasToScreen({corners[0].x, corners[0].y});
        const Engine::Vector2 b = canvas->CanvasToScreen({corners[2].x, corners[2].y});
        if (CoveredByAnotherScreen(text->GetTransform(), {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f})) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))));
        const int x1 = std::min(width, static_cast<int>(std::ceil(std::max(a.x, b.x))));
        const int y0 = std::max(0, height - static_cast<int>(std::ceil(std::max(a.y, b.y))));
        const int y1 = std::min(height, height - static_cast<int>(std::floor(std::min(a.y, b.y))));
        std::vector<double> ratios;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t ink = with[static_cast<size_t>(y * width + x)];
                const uint32_t behind = renderer->Pixel(x, y);
                if (ink == behind) continue;
                const double l1 = Luminance(ink);
                const double l2 = Luminance(behind);
                ratios.push_back((std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05));
            }
        // Too few pixels to tell (a label under another screen).
        if (ratios.size() < 20) continue;
        std::sort(ratios.begin(), ratios.end());
        out.push_back({path, static_cast<float>(ratios[ratios.size() / 10 * 9])});
    }
    return true;
}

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
