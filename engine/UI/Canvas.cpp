#include "engine/UI/Canvas.h"

#include <algorithm>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"
#include "engine/Render/EnabledRegistry.h"

namespace Engine {

namespace {
Detail::EnabledRegistry<Canvas>& Canvases() {
    static Detail::EnabledRegistry<Canvas> registry;
    return registry;
}

float ScreenSide(int pixels) { return pixels > 0 ? static_cast<float>(pixels) : 1.0f; }
}  // namespace

Canvas::Canvas() : serial(Detail::NextCreationSerial()) {}

Canvas::~Canvas() { Canvases().Remove(this); }

Vector2 Canvas::Size() const {
    const float widthPerHeight = ScreenSide(Application::ScreenWidth()) / ScreenSide(Application::ScreenHeight());
    return {ReferenceHeight * widthPerHeight, ReferenceHeight};
}

float Canvas::ScaleFactor() const { return ScreenSide(Application::ScreenHeight()) / ReferenceHeight; }

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const { return screen / ScaleFactor(); }

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const { return canvas * ScaleFactor(); }

void Canvas::RefreshRoot() {
    if (RectTransform* rect = GetGameObject()->GetRectTransform()) rect->SetCanvasRoot(Size());
}

void Canvas::Awake() {
    if (!GetGameObject()->GetRectTransform()) {
        Log::Error("Canvas on '" + GetGameObject()->Name() + "', which is not a UI object; it lays out and takes nothing");
        return;
    }
    RefreshRoot();
}

// Every frame, since the player's window may be resized; the layout reads the size lazily, so this is cheap.
void Canvas::LateUpdate() { RefreshRoot(); }

Canvas* Canvas::Main() { return Canvases().First(World::Current()); }

void Canvas::InDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    const World* world = World::Current();
    for (const auto& entry : Canvases().Entries())
        if (entry.Item->GetGameObject()->GetWorld() == world) out.push_back(entry.Item);
    // The registry keeps creation order, so a stable sort leaves ties in it.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
}

void Canvas::OnEnable() {
    if (GetGameObject()->GetRectTransform()) Canvases().Add(this, serial);
}

void Canvas::OnDisable() { Canvases().Remove(this); }

}  // namespace Engine
