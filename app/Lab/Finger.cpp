/*
 * Plays a finger on the running game by reporting pointer states and running a frame after each.
 * Every gesture comes down to Tap or Drag, and these to Contact; tiles and widgets are first
 * turned into screen points by TilePoint and WidgetPoint. Points keep the engine's bottom origin
 * throughout, with no flip as in the console.
 */
#include "app/Lab/Finger.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Core/RectTransform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Tile.h"

namespace App::Lab {

namespace {
Engine::GameObject* ActiveWidget(std::string_view path) {
    // Null stands both for no active object and for one without a canvas rectangle.
    Engine::GameObject* widget = Engine::GameObject::Find(path);
    return widget && widget->GetRectTransform() ? widget : nullptr;
}
}  // namespace

Finger::Finger(Engine::PointerEventSystem& eventSystem, std::function<void(float)> frame)
    : events(eventSystem), runFrame(std::move(frame)) {}

void Finger::Contact(Engine::Vector2 point, bool pressed) {
    // Position and button are reported before the frame runs, so that this frame sees both.
    Engine::Input::ReportPointerPosition(point);
    Engine::Input::ReportPointerButton(pressed);
    runFrame(ContactFrameTime);
}

void Finger::Tap(Engine::Vector2 point) {
    // Down and up need a frame each; reported within one, the second would replace the first.
    Contact(point, true);
    Contact(point, false);
}

void Finger::Drag(Engine::Vector2 from, const std::function<Engine::Vector2()>& to) {
    Contact(from, true);
    // Asked for only after the press has had its frame, so a target that the press brings up can
    // be found.
    const Engine::Vector2 target = to();
    // Starts at 1 and ends at exactly 1.0: with 4 moves the steps would be 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= DragMoves; ++i)
        Contact(Engine::Vector2::Lerp(from, target, static_cast<float>(i) / DragMoves), true);
    Contact(target, false);
}

void Finger::TapTile(int tile) {
    Tap(TilePoint(tile));
}

void Finger::DragTile(int from, int to) {
    const Engine::Vector2 target = TilePoint(to);
    Drag(TilePoint(from), [target] { return target; });
}

void Finger::DragTileToWidget(int from, std::string_view path) {
    const Engine::Vector2 start = TilePoint(from);
    // If the widget is still missing after the press, the finger stays at its start and lets go
    // there.
    Drag(start, [start, path] {
        const Engine::GameObject* widget = ActiveWidget(path);
        return widget ? WidgetPoint(*widget) : start;
    });
}

bool Finger::Click(std::string_view path) {
    const Engine::GameObject* widget = ActiveWidget(path);
    if (!widget) return false;
    Tap(WidgetPoint(*widget));
    return true;
}

bool Finger::CanTouch(std::string_view path) const {
    const Engine::GameObject* widget = ActiveWidget(path);
    // Checked apart from the raycast, as a widget can be hit while its group is not interactable.
    if (!widget || !Engine::CanvasGroup::EffectiveInteractable(widget)) return false;
    const Engine::GameObject* hit = events.RaycastAt(WidgetPoint(*widget));
    // A button's picture and caption are its children; a hit on them is a hit on the button.
    return hit && (hit == widget || hit->GetTransform()->IsChildOf(widget->GetTransform()));
}

Engine::Vector2 Finger::TilePoint(int tile) {
    const Ostrel::Games::Merge::Tile* t = Ostrel::Games::Merge::Game::Board()->GetTile(tile);
    const Engine::Camera* camera = Engine::Camera::Main();
    // A missing tile or camera gives the zero point, which callers cannot tell from a real one.
    if (!t || !camera) return {};
    const Engine::Vector3 screen = camera->WorldToScreenPoint(t->GetTransform()->Position());
    return {screen.x, screen.y};
}

Engine::Vector2 Finger::WidgetPoint(const Engine::GameObject& widget) {
    Engine::Vector3 corners[4];
    widget.GetRectTransform()->WorldCorners(corners);
    Engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    if (const Engine::Canvas* canvas = widget.GetComponentInParent<Engine::Canvas>())
        centre = canvas->CanvasToScreen(centre);
    return centre;
}

}  // namespace App::Lab
