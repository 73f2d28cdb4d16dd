#pragma once

namespace Engine {

// Turns the one pointer's state into enter, exit, down, up and click events on UI widgets and world colliders.
class EventSystem {
public:
    virtual ~EventSystem() = default;
    // Called by the world once per frame, before the updates.
    virtual void Process() = 0;
};

}  // namespace Engine
