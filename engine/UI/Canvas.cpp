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

float ScreenSide(int pixels) {
    return pixels > 0 ? static_cast<float>(pixels) : 1.0f;
}
}  // namespace

Canvas::Canvas() : serial(Detail::NextCreationSerial()) {
    AddKind(CanvasKind);
}

Canvas::~Canvas() {
    Canvases().Remove(this);
}

// The reference fits inside the screen both ways: screens of 9:16 and wider keep the reference height and
// gain width, narrower ones keep the reference width and gain height.
float Canvas::ScaleFactor() const {
    return std::min(ScreenSide(Application::ScreenWidth()) / ReferenceWidth,
                    ScreenSide(Application::ScreenHeight()) / ReferenceHeight);
}

Vector2 Canvas::Size() const {
    const float scale = ScaleFactor();
    return {ScreenSide(Application::ScreenWidth()) / scale, ScreenSide(Application::ScreenHeight()) / scale};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    return screen / ScaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
    return canvas * ScaleFactor();
}

void Canvas::RefreshRoot() {
    if (RectTransform* rect = GetGameObject()->GetRectTransform()) rect->SetCanvasRoot(Size());
}

void Canvas::Awake() {
    if (!GetGameObject()->GetRectTransform()) {
        Log::Error("Canvas on '" + GetGameObject()->Name() +
                   "', which is not a UI object; it lays out and takes nothing");
        return;
    }
    RefreshRoot();
}

// Every frame, since the player's window may be resized; the layout reads the size lazily, so this is cheap.
void Canvas::LateUpdate() {
    RefreshRoot();
}

Canvas* Canvas::Main() {
    return Canvases().First(World::Current());
}

void Canvas::InDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    const World* world = World::Current();
    for (const auto& entry : Canvases().Entries())
        if (entry.Item->GetGameObject()->GetWorld() == world) out.push_back(entry.Item);
    // The registry keeps creation order, which the sort keeps among equals.
    SortForDrawing(out);
}

void Canvas::SortForDrawing(std::vector<Canvas*>& canvases) {
    // Insertion sort: stable, in place, and quickest for the few canvases a game has.
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* moving = canvases[i];
        size_t j = i;
        for (; j > 0 && canvases[j - 1]->SortingOrder() > moving->SortingOrder(); --j) canvases[j] = canvases[j - 1];
        canvases[j] = moving;
    }
}

void Canvas::OnEnable() {
    if (GetGameObject()->GetRectTransform()) Canvases().Add(this, serial);
}

void Canvas::OnDisable() {
    Canvases().Remove(this);
}

}  // namespace Engine
