/*
 * Converts between screen pixels and world points for an orthographic view, and finds the current
 * world's main camera. Both conversions go through the same fractions of the visible area,
 * measured from its centre, so they undo each other while that area has a size. Enabled cameras
 * sit in a process-wide registry that Main() reads.
 */
#include "engine/Render/Camera.h"

#include "engine/Core/Application.h"
#include "engine/Core/Transform.h"
#include "engine/Core/World.h"
#include "engine/Render/EnabledRegistry.h"

namespace Engine {

namespace {
Detail::EnabledRegistry<Camera>& Cameras() {
    static Detail::EnabledRegistry<Camera> registry;
    return registry;
}

struct View {
    float width;
    float height;
};

// The screen never has a zero side in practice, but a degenerate report must not produce NaNs.
float ScreenSide(int pixels) {
    return pixels > 0 ? static_cast<float>(pixels) : 1.0f;
}

// The size is half the visible height, and the width follows the screen's shape: size 5 on 1080 x
// 1920 shows 10 by 5.625 units.
View VisibleArea(float orthographicSize) {
    const float height = 2.0f * orthographicSize;
    return {height * ScreenSide(Application::ScreenWidth()) / ScreenSide(Application::ScreenHeight()), height};
}
}  // namespace

Camera::Camera() : serial(Detail::NextCreationSerial()) {
    SetDecidesHits(true);
}

Camera::~Camera() {
    Cameras().Remove(this);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = GetTransform()->Position();
    const View view = VisibleArea(orthographicSize);
    // Runs from -0.5 at the left edge to 0.5 at the right, so the middle pixel lands on the eye.
    const float u = screen.x / ScreenSide(Application::ScreenWidth()) - 0.5f;
    const float v = screen.y / ScreenSide(Application::ScreenHeight()) - 0.5f;
    return {eye.x + u * view.width, eye.y + v * view.height, eye.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = GetTransform()->Position();
    const View view = VisibleArea(orthographicSize);
    // An orthographic size of zero would divide by zero here; such points go to the screen's
    // centre instead.
    const float u = view.width > 0.0f ? (world.x - eye.x) / view.width : 0.0f;
    const float v = view.height > 0.0f ? (world.y - eye.y) / view.height : 0.0f;
    return {(u + 0.5f) * ScreenSide(Application::ScreenWidth()), (v + 0.5f) * ScreenSide(Application::ScreenHeight()),
            world.z - eye.z};
}

Camera* Camera::Main() {
    return Cameras().First(World::Current());
}

void Camera::OnEnable() {
    Cameras().Add(this, serial);
}

void Camera::OnDisable() {
    Cameras().Remove(this);
}

}  // namespace Engine
