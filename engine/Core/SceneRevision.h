#pragma once

#include <cstdint>

namespace Engine {

// A count that moves whenever something changes that decides which object lies under a screen point: the
// hierarchy, an object's activity, a component's arrival, enabling or destruction, a transform, a rectangle,
// a raycast flag, a canvas group or a collider. Readers that would find the same answer again (the pointer
// event system, with a pointer that has not moved) compare it with the count they saw and skip the work.
// It only ever counts up; a change counted that changed nothing costs one needless look.
class SceneRevision {
public:
    static uint64_t Value() { return value; }
    static void Bump() { ++value; }

private:
    static inline uint64_t value = 1;
};

}  // namespace Engine
