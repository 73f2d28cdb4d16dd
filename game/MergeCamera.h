#pragma once

#include "engine/Core/Component.h"
#include "engine/Math/Vector3.h"
#include "engine/Render/Camera.h"

namespace Ostrel::Games::Merge {

// Fits the orthographic camera to the open part of the board, leaving room for the HUD above and below.
class MergeCamera : public Engine::Component {
public:
    Engine::Camera* camera = nullptr;

    static MergeCamera* Instance() { return instance; }
    Engine::Camera* Camera() const { return camera; }

    // Fits at once.
    void Set(float minX, float maxX, float minY, float maxY);
    // Glides to the fit over one second.
    void AnimateSet(float minX, float maxX, float minY, float maxY);

    void Awake() override;
    void OnDestroy() override;

    static float GetOrthographicSize(float minX, float maxX, float minY, float maxY);
    static Engine::Vector3 GetPosition(float minX, float maxX, float minY, float maxY, float size);

private:
    static MergeCamera* instance;
};

}  // namespace Ostrel::Games::Merge
