#include "engine/UI/PointerEventSystem.h"

#include <cmath>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Core/SceneRevision.h"
#include "engine/Core/World.h"
#include "engine/Render/BoxCollider2D.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace Engine {

namespace {
bool Reachable(const GameObject* go) {
    return go && go->ActiveInHierarchy() && !go->IsDestroyed();
}

template <class... Handlers>
bool HasHandler(const GameObject* go) {
    constexpr uint16_t kinds = (... | PointerHandlerKind<Handlers>());
    if (!(go->ComponentKinds() & kinds)) return false;
    for (const auto& c : go->Components())
        if ((c->Kinds() & kinds) && c->IsActiveAndEnabled()) return true;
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
        if (!(c->Kinds() & PointerHandlerKind<Handler>()) || !c->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(c)) call(*handler);
    }
}

// Canvas units a composed corner may be off by, far more than float rounding makes on a canvas.
constexpr float slack = 1.0f;

}  // namespace

PointerEventSystem::Placement PointerEventSystem::PlacementOf(const GameObject* go, const Placement& parent) {
    const Transform* t = go->GetTransform();
    Placement at;
    at.Rect = go->GetRectTransform();
    const Vector3 position = at.Rect ? at.Rect->LocalPositionWithin(parent.Rect, parent.Size) : t->LocalPosition();
    at.World = Transform::Compose(parent.World, t->LocalMatrixAt(position));
    at.Size = at.Rect ? at.Rect->ResolvedSizeWithin(parent.Rect, parent.Size) : Vector2{};
    return at;
}

namespace {
// The raycast target among the object's graphics, if any.
const Graphic* RaycastGraphic(const GameObject* go) {
    if (!(go->ComponentKinds() & Component::GraphicKind)) return nullptr;
    for (const auto& c : go->Components()) {
        if (!(c->Kinds() & Component::GraphicKind)) continue;
        const auto* graphic = static_cast<const Graphic*>(c.get());
        if (graphic->IsActiveAndEnabled() && graphic->RaycastTarget()) return graphic;
    }
    return nullptr;
}
}  // namespace

void PointerEventSystem::Target::Bound(const Placement& at) {
    const float(&m)[3][4] = at.World.m;
    // Only flat, non-degenerate placements get a box; anything turned out of the plane or squashed flat (a zero
    // scale, which the exact test treats specially) always goes to the exact test.
    Boxed = false;
    if (m[0][2] != 0.0f || m[1][2] != 0.0f || m[2][0] != 0.0f || m[2][1] != 0.0f) return;
    const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (!(std::fabs(det) > 1.0e-4f) || !(std::fabs(m[2][2]) > 1.0e-4f)) return;
    const Engine::Rect r = at.Rect->LocalRectInSelf().Grown(Margin);
    const float xs[2] = {r.XMin(), r.XMax()};
    const float ys[2] = {r.YMin(), r.YMax()};
    for (int i = 0; i < 4; ++i) {
        const float lx = xs[i & 1], ly = ys[i >> 1];
        const float x = m[0][0] * lx + m[0][1] * ly + m[0][3];
        const float y = m[1][0] * lx + m[1][1] * ly + m[1][3];
        if (i == 0 || x < X0) X0 = x;
        if (i == 0 || x > X1) X1 = x;
        if (i == 0 || y < Y0) Y0 = y;
        if (i == 0 || y > Y1) Y1 = y;
    }
    if (!std::isfinite(X0) || !std::isfinite(X1) || !std::isfinite(Y0) || !std::isfinite(Y1)) return;
    const float margin = slack + 1.0e-4f * (std::fabs(X0) + std::fabs(X1) + std::fabs(Y0) + std::fabs(Y1));
    X0 -= margin;
    X1 += margin;
    Y0 -= margin;
    Y1 += margin;
    Boxed = true;
}

// Depth first with later siblings and children on top, so the reverse walk lists the topmost target first.
void PointerEventSystem::ListTargets(GameObject* go, const Placement& at, CanvasGroup::State inherited) const {
    if (!Reachable(go)) return;
    const CanvasGroup::State state = CanvasGroup::Combine(go, inherited);
    const auto& children = go->GetTransform()->Children();
    for (size_t i = children.size(); i-- > 0;) {
        GameObject* child = children[i]->GetGameObject();
        if (Reachable(child)) ListTargets(child, PlacementOf(child, at), state);
    }
    if (!state.BlocksRaycasts || !at.Rect) return;
    const Graphic* graphic = RaycastGraphic(go);
    if (!graphic) return;
    Target target;
    target.Object = go;
    target.Rect = at.Rect;
    target.Margin = graphic->TouchMargin();
    target.Bound(at);
    targets.push_back(target);
}

PointerEventSystem::PointerEventSystem(World& owner) : world(&owner) {
    world->SetEventSystem(this);
}

PointerEventSystem::~PointerEventSystem() {
    if (world->GetEventSystem() == this) world->SetEventSystem(nullptr);
}

void PointerEventSystem::RefreshTargets() const {
    const TargetsKey key{SceneRevision::UI(), SceneRevision::World(), Application::ScreenWidth(),
                         Application::ScreenHeight(), World::Current()};
    if (targetsKey && targetsKey->UIRevision == key.UIRevision && targetsKey->ScreenWidth == key.ScreenWidth &&
        targetsKey->ScreenHeight == key.ScreenHeight && targetsKey->Current == key.Current &&
        (!canvasUnderWorld || targetsKey->WorldRevision == key.WorldRevision))
        return;
    Canvas::InDrawOrder(canvasScratch);
    // The screen may have changed since the canvases' last LateUpdate.
    for (Canvas* canvas : canvasScratch) canvas->RefreshRoot();
    targets.clear();
    canvasTargets.clear();
    canvasUnderWorld = false;
    // The canvas drawn last is on top and takes the pointer first.
    for (auto it = canvasScratch.rbegin(); it != canvasScratch.rend(); ++it) {
        GameObject* root = (*it)->GetGameObject();
        // A canvas placed under a world object moves with it.
        if (root->GetTransform()->Parent()) canvasUnderWorld = true;
        Placement at;
        at.World = root->GetTransform()->LocalToWorldMatrix();
        at.Rect = root->GetRectTransform();
        at.Size = at.Rect ? at.Rect->ResolvedSize() : Vector2{};
        ListTargets(root, at, {});
        canvasTargets.push_back({*it, targets.size()});
    }
    // Refreshing the roots may have counted a change; the list is the one for the counts as they are now.
    targetsKey =
        TargetsKey{SceneRevision::UI(), SceneRevision::World(), key.ScreenWidth, key.ScreenHeight, key.Current};
}

GameObject* PointerEventSystem::RaycastCanvas(Vector2 screen) const {
    RefreshTargets();
    size_t first = 0;
    for (const auto& [canvas, end] : canvasTargets) {
        const Vector2 point = canvas->ScreenToCanvas(screen);
        for (size_t i = first; i < end; ++i) {
            const Target& t = targets[i];
            if (t.Boxed && (point.x < t.X0 || point.x > t.X1 || point.y < t.Y0 || point.y > t.Y1)) continue;
            if (t.Rect->ContainsCanvasPoint(point, t.Margin)) return t.Object;
        }
        first = end;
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
    const Looked now{SceneRevision::UI(),        SceneRevision::World(),      position,
                     Application::ScreenWidth(), Application::ScreenHeight(), World::Current()};
    if (!edge && lastLook && lastLook->SameAnswer(now, canvasHit && !canvasUnderWorld)) return;
    lastLook = now;
    ++looks;
    GameObject* hit = RaycastCanvas(position);
    canvasHit = hit != nullptr;
    if (!hit) hit = RaycastWorld(position);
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
