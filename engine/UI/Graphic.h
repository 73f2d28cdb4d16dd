#pragma once

#include "engine/Core/Component.h"
#include "engine/Core/SceneRevision.h"
#include "engine/Math/Color.h"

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

private:
    Color color{};
    bool raycastTarget = true;
};

}  // namespace Engine
