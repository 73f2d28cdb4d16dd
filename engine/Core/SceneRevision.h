#pragma once

#include <cstdint>

namespace Engine {

// Counts that move whenever something changes that decides which object lies under a screen point: the
// hierarchy, an object's activity, a component's arrival, enabling or destruction, a transform, a rectangle,
// a raycast flag, a canvas group or a collider. Readers that would find the same answer again (the pointer
// event system, with a pointer that has not moved) compare them with the counts they saw and skip the work.
// Changes that can only move the UI's answer (a rectangle, a raycast flag, a group) count for the UI, those that
// can only move the world's (a collider, the camera, a world transform) for the world; a change to one object (its
// activity, components, place among its siblings) counts for the side it is on, and a move to another parent
// for the sides it leaves and joins. A set to the value already there is no change, and neither is a change to a
// subtree that holds nothing deciding a hit (Component::SetDecidesHits), a move to another parent excepted.
// They only ever count up; a change counted that changed nothing costs one needless look.
class SceneRevision {
public:
    static uint64_t UI() { return ui; }
    static uint64_t World() { return world; }
    static void Bump() {
        ++ui;
        ++world;
    }
    static void BumpUI() { ++ui; }
    // For a change to one object: a UI element's moves the UI's hit, any other object's the world's.
    static void BumpFor(bool uiObject) {
        if (uiObject)
            ++ui;
        else
            ++world;
    }
    static void BumpWorld() { ++world; }

private:
    static inline uint64_t ui = 1;
    static inline uint64_t world = 1;
};

}  // namespace Engine
