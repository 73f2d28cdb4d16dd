#include "game/MergeCamera.h"

#include <algorithm>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "game/UI/BannerClearance.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

MergeCamera* MergeCamera::instance = nullptr;

void MergeCamera::Awake() {
    instance = this;
}

void MergeCamera::OnDestroy() {
    // A newer camera may have registered already; its entry must survive the end of the old one.
    if (instance == this) instance = nullptr;
}

float MergeCamera::GetOrthographicSize(float minX, float maxX, float minY, float maxY) {
    const float h = static_cast<float>(Engine::Application::ScreenHeight());
    const float w = static_cast<float>(Engine::Application::ScreenWidth());
    const float s = Engine::Application::SafeArea().height;
    // The share of the height left for the board: s / h - 0.4, so 0.6 when the safe area is the
    // full height. A board 6 high then needs a size of 6 / 0.6 * 0.5 = 5.
    const float f = (h - (0.4f * h + (h - s))) / h;
    const float sizeY = std::max(maxY - minY, 3.0f) / f * 0.5f;
    // On a screen twice as high as wide, a board 5 wide needs 5.2 * 2 * 0.5 = 5.2; the larger of
    // the two sizes fits both ways.
    const float sizeX = (maxX - minX + 0.2f) * (h / w) * 0.5f;
    return std::max(sizeY, sizeX);
}

Engine::Vector3 MergeCamera::GetPosition(float minX, float maxX, float minY, float maxY, float size) {
    const float h = static_cast<float>(Engine::Application::ScreenHeight());
    const Engine::Rect safe = Engine::Application::SafeArea();
    // The board is centred in the safe area: half of each unsafe margin moves it away from that edge.
    const float top = h - safe.y - safe.height;
    const float bottom = safe.y;
    // A banner at the bottom lifts the HUD's bottom controls; the board goes up by as much (the top has the
    // room, the banner not being there). A unit of the world is h / (2 size) pixels.
    const float lift = BannerClearance::BottomBandPixels(BannerClearance::HudBand) * 2.0f * size / h;
    return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f + ((top - bottom) / h + 0.09f) * size - lift, -10.0f};
}

void MergeCamera::Set(float minX, float maxX, float minY, float maxY) {
    const float size = GetOrthographicSize(minX, maxX, minY, maxY);
    camera->SetOrthographicSize(size);
    camera->GetTransform()->SetPosition(GetPosition(minX, maxX, minY, maxY, size));
}

void MergeCamera::AnimateSet(float minX, float maxX, float minY, float maxY) {
    // With calm motion the view is simply there.
    if (Game::ReducedMotion()) {
        Set(minX, maxX, minY, maxY);
        return;
    }
    Engine::Camera* cam = camera;
    const float startSize = cam->OrthographicSize();
    const Engine::Vector3 startPosition = cam->GetTransform()->Position();
    const float targetSize = GetOrthographicSize(minX, maxX, minY, maxY);
    const Engine::Vector3 targetPosition = GetPosition(minX, maxX, minY, maxY, targetSize);
    Ostrel::Tweening::OstrelTween::NewTween(1.0f, [cam, startSize, startPosition, targetSize, targetPosition](float t) {
        const float c = std::clamp(t, 0.0f, 1.0f);
        cam->SetOrthographicSize(startSize + c * (targetSize - startSize));
        cam->GetTransform()->SetPosition(startPosition + (targetPosition - startPosition) * c);
    })->SetEasing(Ostrel::Tweening::EasingType::InOutQuad);
}

}  // namespace Ostrel::Games::Merge
