#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Core/RectTransform.h"
#include "engine/Math/Vector2.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/PointerEvents.h"

namespace Engine {

class Canvas;

class GameObject;
class World;

// The event system of the game: reads Engine::Input once per frame and sends pointer events.
//
// Install it by making one for a world: it registers itself (World::SetEventSystem) and withdraws when
// destroyed, so it must not outlive that world; declare it after the world it serves.
//     Engine::World world;
//     Engine::PointerEventSystem events(world);
// It is a plain object rather than a component so that loading scenes can never take it away.
//
// Each frame: the object under the pointer is the topmost raycast-target Graphic of the main canvas (later in
// hierarchy order is on top; subtrees whose canvas groups block no raycasts are passed through), else the
// world collider under the camera's point that is nearest the camera. Each event goes to the nearest object,
// from the hit upward, with an active and enabled component implementing that handler interface:
//   - exit and enter when that object (for enter/exit handlers) changes;
//   - down on the press edge to the down handler (the object that took the press: the down handler, or the
//     click handler when there is none);
//   - up on the release edge to the object that took the press, wherever the pointer is then;
//   - click after up when the click handler under the pointer is the one that was under the press.
// Objects that went inactive or away meanwhile get nothing.
class PointerEventSystem : public EventSystem {
public:
    explicit PointerEventSystem(World& world);
    ~PointerEventSystem() override;
    PointerEventSystem(const PointerEventSystem&) = delete;
    PointerEventSystem& operator=(const PointerEventSystem&) = delete;

    void Process() override;

    GameObject* RaycastAt(Vector2 screen) const override;
    // The raw hit under the pointer at the last Process.
    GameObject* HoveredObject() const override { return hovered.Get(); }
    // The object that took the press while the pointer is down.
    GameObject* PressedObject() const override { return pressed.Get(); }
    // How many frames looked at what lies under the pointer; a frame where neither the pointer nor anything that
    // decides the hit changed does not.
    int64_t Looks() const { return looks; }

private:
    // Where an element lies, carried down the walk so that no element climbs up to the root for it. The matrix
    // is composed top-down, which rounds differently from the element's own LocalToWorldMatrix, so it only rules
    // out elements that lie clearly away from a point; the element's own exact test has the last word.
    struct Placement {
        Transform::Matrix World;
        const RectTransform* Rect;  // null when the element is no UI element
        Vector2 Size;
    };
    static Placement PlacementOf(const GameObject* go, const Placement& parent);
    // An element that takes raycasts, with a box (canvas units) it certainly lies within when Boxed.
    struct Target {
        GameObject* Object = nullptr;
        const RectTransform* Rect = nullptr;
        Vector2 Margin{};  // the graphic's touch margin
        bool Boxed = false;
        float X0 = 0.0f, X1 = 0.0f, Y0 = 0.0f, Y1 = 0.0f;
        void Bound(const Placement& at);
    };
    // What the list of targets was made for.
    struct TargetsKey {
        uint64_t UIRevision;
        uint64_t WorldRevision;
        int ScreenWidth;
        int ScreenHeight;
        const World* Current;
    };

    // The UI's raycast targets, topmost first, made again only after something that decides them changed.
    void RefreshTargets() const;
    void ListTargets(GameObject* go, const Placement& at, CanvasGroup::State inherited) const;
    GameObject* RaycastCanvas(Vector2 screen) const;
    GameObject* RaycastWorld(Vector2 screen) const;
    void UpdateHover(GameObject* hit, Vector2 position);
    void Press(GameObject* hit, Vector2 position);
    void Release(GameObject* hit, Vector2 position);

    World* world;
    Ref<GameObject> hovered;      // raw hit
    Ref<GameObject> enterTarget;  // the object that got the last enter
    Ref<GameObject> pressed;
    Ref<GameObject> clickCandidate;
    Vector2 pressPosition{};
    mutable std::vector<Canvas*> canvasScratch;

    // What the last full look at the pointer depended on.
    struct Looked {
        uint64_t UIRevision;
        uint64_t WorldRevision;
        Vector2 Position;
        int ScreenWidth;
        int ScreenHeight;
        const World* Current;
        // Whether a look now would find what this one found. The world behind a UI hit cannot change it.
        bool SameAnswer(const Looked& now, bool uiHit) const {
            return UIRevision == now.UIRevision && (uiHit || WorldRevision == now.WorldRevision) &&
                   Position.x == now.Position.x && Position.y == now.Position.y && ScreenWidth == now.ScreenWidth &&
                   ScreenHeight == now.ScreenHeight && Current == now.Current;
        }
    };
    std::optional<Looked> lastLook;
    bool canvasHit = false;  // the last look hit the UI

    mutable std::vector<Target> targets;
    mutable std::vector<std::pair<Canvas*, size_t>> canvasTargets;  // each canvas, topmost first, and its targets' end
    mutable std::optional<TargetsKey> targetsKey;
    mutable bool canvasUnderWorld = false;  // a canvas sits under a world object
    int64_t looks = 0;
};

}  // namespace Engine
