#include "engine/UI/PointerEventSystem.h"

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/SceneRevision.h"
#include "engine/Core/Input.h"
#include "engine/Core/World.h"
#include "engine/Render/BoxCollider2D.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace Engine {

namespace {
bool Reachable(const GameObject* go) { return go && go->ActiveInHierarchy() && !go->IsDestroyed(); }

template <class... Handlers>
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->Components())
        if (c->IsActiveAndEnabled() && (... || (dynamic_cast<const Handlers*>(c.get()) != nullptr))) return true;
    return false;
}

// The hit object or its nearest ancestor with a live handler of one of the kinds.
template <class... Handlers>
GameObject* FindHandler(GameObject* hit) {
    for (Transform* t = hit ? hit->GetTransform() : nullptr; t; t = t->Parent())
        if (HasHandler<Handlers...>(t->GetGameObject())) return t->GetGameObject();
    return nullptr;
}

// Calls every live handler of the kind on target; stops as soon as a handler takes the object away.
template <class Handler, class Call>
void Send(GameObject* target, Call&& call) {
    if (!Reachable(target)) return;
    const auto& components = target->Components();
    for (size_t i = 0; i < components.size() && Reachable(target); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(c)) call(*handler);
    }
}

// Depth first with later siblings and children on top, so the reverse walk meets the topmost element first.
GameObject* TopmostGraphic(GameObject* go, Vector2 point, CanvasGroup::State inherited) {
    if (!Reachable(go)) return nullptr;
    const CanvasGroup::State state = CanvasGroup::Combine(go, inherited);
    const auto& children = go->GetTransform()->Children();
    for (size_t i = children.size(); i-- > 0;)
        if (GameObject* hit = TopmostGraphic(children[i]->GetGameObject(), point, state)) return hit;
    if (!state.BlocksRaycasts || !(go->ComponentKinds() & Component::GraphicKind)) return nullptr;
    const RectTransform* rect = go->GetRectTransform();
    if (!rect) return nullptr;
    for (const auto& c : go->Components()) {
        if (!(c->Kinds() & Component::GraphicKind)) continue;
        const auto* graphic = static_cast<const Graphic*>(c.get());
        if (graphic->IsActiveAndEnabled() && graphic->RaycastTarget() && rect->ContainsCanvasPoint(point)) return go;
    }
    return nullptr;
}
}  // namespace

PointerEventSystem::PointerEventSystem(World& owner) : world(&owner) { world->SetEventSystem(this); }

PointerEventSystem::~PointerEventSystem() {
    if (world->GetEventSystem() == this) world->SetEventSystem(nullptr);
}

GameObject* PointerEventSystem::RaycastCanvas(Vector2 screen) const {
    Canvas::InDrawOrder(canvasScratch);
    // The canvas drawn last is on top and takes the pointer first.
    for (auto it = canvasScratch.rbegin(); it != canvasScratch.rend(); ++it) {
        Canvas* canvas = *it;
        // The screen may have changed since the canvas's last LateUpdate.
        canvas->RefreshRoot();
        if (GameObject* hit = TopmostGraphic(canvas->GetGameObject(), canvas->ScreenToCanvas(screen), {})) return hit;
    }
    return nullptr;
}

GameObject* PointerEventSystem::RaycastWorld(Vector2 screen) const {
    const Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    const Vector3 point = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    BoxCollider2D* collider = BoxCollider2D::TopmostAt(point.XY());
    return collider ? collider->GetGameObject() : nullptr;
}

GameObject* PointerEventSystem::RaycastAt(Vector2 screen) const {
    if (GameObject* ui = RaycastCanvas(screen)) return ui;
    return RaycastWorld(screen);
}

void PointerEventSystem::Process() {
    const Vector2 position = Input::MousePosition();
    const bool edge = Input::GetMouseButtonDown() || Input::GetMouseButtonUp();
    // With the pointer still and nothing changed that decides what lies under it, the raycast would find the same
    // object and the hover step would send nothing: skip both.
    const Looked now{SceneRevision::Value(), position, Application::ScreenWidth(), Application::ScreenHeight(),
                     World::Current()};
    if (!edge && lastLook && *lastLook == now) return;
    lastLook = now;
    ++looks;
    GameObject* hit = RaycastAt(position);
    UpdateHover(hit, position);
    if (Input::GetMouseButtonDown()) Press(hit, position);
    if (Input::GetMouseButtonUp()) {
        // The handlers above may have moved, hidden or destroyed things.
        Release(RaycastAt(position), position);
    }
}

void PointerEventSystem::UpdateHover(GameObject* hit, Vector2 position) {
    hovered = hit;
    GameObject* target = FindHandler<IPointerEnterHandler, IPointerExitHandler>(hit);
    GameObject* previous = enterTarget.Get();
    if (target == previous) return;
    enterTarget = target;
    PointerEventData data{position, pressPosition, pressed.Get(), hit};
    Send<IPointerExitHandler>(previous, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // An exit handler may have taken the new target away.
    if (enterTarget.Get() == target)
        Send<IPointerEnterHandler>(target, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void PointerEventSystem::Press(GameObject* hit, Vector2 position) {
    pressPosition = position;
    GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
    pressed = downTarget ? downTarget : clickTarget;
    clickCandidate = clickTarget;
    PointerEventData data{position, pressPosition, pressed.Get(), hit};
    Send<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void PointerEventSystem::Release(GameObject* hit, Vector2 position) {
    GameObject* pressTarget = pressed.Get();
    GameObject* clickTarget = clickCandidate.Get();
    pressed.Reset();
    clickCandidate.Reset();
    PointerEventData data{position, pressPosition, pressTarget, hit};
    Send<IPointerUpHandler>(pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (clickTarget && FindHandler<IPointerClickHandler>(hit) == clickTarget)
        Send<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace Engine
