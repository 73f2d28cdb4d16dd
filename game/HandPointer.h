#pragma once

#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/Transform.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Image.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

// An animated hand that taps on a target (following it) or sweeps from one target to another.
// One lives in the world for the tutorial, one on the HUD over the box button.
class HandPointer : public Engine::Component {
public:
    static constexpr float draggingDuration = 1.0f;

    Engine::Transform* scalerTransform = nullptr;
    Engine::SpriteRenderer* handSprite = nullptr;  // the picture in the world, or none
    Engine::Image* handImage = nullptr;            // the picture on the UI, used without a sprite

    void Init();
    void Show(float delay);
    void ShowTapping(float delay, Engine::Transform* t1);
    void ShowDragging(float delay, Engine::Transform* t1, Engine::Transform* t2);
    void Hide();
    void OnHideComplete();
    // Whether the hand is shown (its object active).
    bool IsShown() const;

    void Update() override;

private:
    // The world hand's picture hangs right of its fingertip; near the right edge of the screen it is mirrored to
    // hang left instead. Decided once per gesture, from its targets, so a sweep never flips halfway.
    void FaceInside();

    void SetPictureAlpha(float alpha);
    std::shared_ptr<Ostrel::Tweening::Tween> TweenPictureAlpha(float to, float duration);

    std::shared_ptr<Ostrel::Tweening::Tween> alphaTween;
    std::shared_ptr<Ostrel::Tweening::Tween> scalingTween;
    Engine::Transform* tappingTransform = nullptr;
    Engine::Transform* draggingTransform1 = nullptr;
    Engine::Transform* draggingTransform2 = nullptr;
    bool draggingReverse = false;
    float draggingTimer = 0.0f;
};

}  // namespace Ostrel::Games::Merge
