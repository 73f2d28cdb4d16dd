#pragma once

#include "engine/Core/Component.h"
#include "engine/Core/SceneRevision.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// Something drawn on the canvas inside its RectTransform; a raycast target takes pointer events.
class Graphic : public Component {
public:
    Graphic() {
        AddKind(GraphicKind);
        SetDecidesHits(raycastTarget);
    }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) {
        if (value != raycastTarget) SceneRevision::BumpUI();
        raycastTarget = value;
        SetDecidesHits(value);
    }
    // How far beyond its rectangle a raycast target still takes the pointer on each side, in canvas units: a small
    // control's touch area grown to a finger's size without drawing it larger.
    Vector2 TouchMargin() const { return touchMargin; }
    void SetTouchMargin(Vector2 value) {
        if (value.x != touchMargin.x || value.y != touchMargin.y) SceneRevision::BumpUI();
        touchMargin = value;
    }

private:
    Color color{};
    bool raycastTarget = true;
    Vector2 touchMargin{};
};

}  // namespace Engine
