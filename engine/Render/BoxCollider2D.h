#pragma once

#include <cstdint>

#include "engine/Core/Component.h"
#include "engine/Core/SceneRevision.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// An axis-aligned box in the world that receives pointer events through the camera.
class BoxCollider2D : public Component {
public:
    BoxCollider2D();
    ~BoxCollider2D() override;

    Vector2 Size() const { return size; }
    void SetSize(Vector2 value) {
        size = value;
        SceneRevision::BumpWorld();
    }
    Vector2 Offset() const { return offset; }
    void SetOffset(Vector2 value) {
        offset = value;
        SceneRevision::BumpWorld();
    }

    // The box in world units: offset and size scaled by the object's world scale, rotation ignored.
    Rect WorldBounds() const;
    bool ContainsWorldPoint(Vector2 point) const { return WorldBounds().Contains(point); }

    // Among the enabled colliders of the current world that contain the point, the one nearest the camera
    // (smallest world z); of equals, the one made last. Null when none does.
    static BoxCollider2D* TopmostAt(Vector2 worldPoint);

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t serial;  // creation order, for ties in TopmostAt
    Vector2 size{1.0f, 1.0f};
    Vector2 offset{};
};

}  // namespace Engine
