#pragma once

#include <cstdint>

#include "engine/Core/Component.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// The root of the UI, drawn over the world in hierarchy order. Its size in canvas units keeps the
// reference height (1920) and follows the screen's shape in width; a canvas unit is screen height / 1920 pixels.
// It must sit on a UI object (GameObject::CreateUI), normally a root of its scene.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;

    // Canvas size and scale for the current screen.
    Vector2 Size() const;
    float ScaleFactor() const;
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;

    // Marks the object's RectTransform as the canvas root at the screen's current size.
    void RefreshRoot();

    void Awake() override;
    void LateUpdate() override;

    // The first enabled canvas of the current world in creation order.
    static Canvas* Main();
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t serial;  // creation order, for Main()
};

}  // namespace Engine
