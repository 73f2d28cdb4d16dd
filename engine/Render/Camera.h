#pragma once

#include <cstdint>

#include "engine/Core/Component.h"
#include "engine/Core/SceneRevision.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// An orthographic camera looking down +z from its object's position. Screen points are pixels with
// the origin at the lower-left corner.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float value) {
        orthographicSize = value;
        SceneRevision::BumpWorld();
    }
    Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color value) { backgroundColor = value; }

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // The first enabled camera of the current world in creation order (the main one).
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t serial;  // creation order, for Main()
    float orthographicSize = 5.0f;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
};

}  // namespace Engine
