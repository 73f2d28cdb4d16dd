#pragma once

#include "engine/Math/Vector2.h"

namespace Engine {

class GameObject;

// Turns the one pointer's state into enter, exit, down, up and click events on UI widgets and world colliders.
// The world holds a non-owning pointer (World::SetEventSystem) and calls Process once per frame, before the
// updates; PointerEventSystem is the real one.
class EventSystem {
public:
    virtual ~EventSystem() = default;

    // Called by the world once per frame, before the updates.
    virtual void Process() = 0;

    // What the automation console asks: the raw object under a screen point (UI first, then the world),
    // whatever handlers it has, and the objects the pointer is over and pressing now.
    virtual GameObject* RaycastAt(Vector2 /*screen*/) const { return nullptr; }
    virtual GameObject* HoveredObject() const { return nullptr; }
    virtual GameObject* PressedObject() const { return nullptr; }
};

}  // namespace Engine
