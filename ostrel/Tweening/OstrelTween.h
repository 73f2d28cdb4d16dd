#pragma once

#include <memory>

#include "engine/Core/Object.h"
#include "engine/Math/Vector3.h"
#include "ostrel/Tweening/Tween.h"
#include "ostrel/Tweening/TweenRunner.h"

namespace Engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class SpriteRenderer;
class TextLabel;
}  // namespace Engine

namespace Ostrel::Tweening {

// The factory of every tween of the game. Each function reads the property's current value as the start,
// registers a tween of duration d (seconds, positive) towards `to`, and returns it, not yet advanced:
//
//     scaleTween = OstrelTween::TweenScale(piece, 1.2f, 0.2f)->SetEasing(EasingType::OutQuad);
//
// The eased value is clamped to 0..1, so a curve that overshoots never carries a property past its ends.
// One-axis members read the other axes at every step (other code may move them meanwhile), except the
// rotations, which write back the other two angles as they were at creation.
// The targets must outlive their tweens; nothing checks them.
class OstrelTween {
public:
    using TweenPtr = std::shared_ptr<Tween>;

    // World position.
    static TweenPtr TweenPos(Engine::GameObject* target, Engine::Vector3 to, float d);
    static TweenPtr TweenPosX(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenPosY(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenPosZ(Engine::GameObject* target, float to, float d);

    // Local position.
    static TweenPtr TweenLocalPos(Engine::GameObject* target, Engine::Vector3 to, float d);
    static TweenPtr TweenLocalPosX(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenLocalPosY(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenLocalPosZ(Engine::GameObject* target, float to, float d);

    // Local Euler angles in degrees, interpolated plainly (350 -> 10 turns back through 180).
    static TweenPtr TweenLocalRotX(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenLocalRotY(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenLocalRotZ(Engine::GameObject* target, float to, float d);

    // Local scale; the float form scales uniformly to (to, to, to).
    static TweenPtr TweenScale(Engine::GameObject* target, Engine::Vector3 to, float d);
    static TweenPtr TweenScale(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenScaleX(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenScaleY(Engine::GameObject* target, float to, float d);
    static TweenPtr TweenScaleZ(Engine::GameObject* target, float to, float d);

    // Anchored position of a UI rectangle; the third component of `to` is ignored.
    static TweenPtr TweenAnchoredPos(Engine::RectTransform* target, Engine::Vector3 to, float d);
    static TweenPtr TweenAnchoredPosX(Engine::RectTransform* target, float to, float d);
    static TweenPtr TweenAnchoredPosY(Engine::RectTransform* target, float to, float d);

    // Alpha; the image and sprite forms keep the colour's current red, green and blue at every step.
    static TweenPtr TweenAlpha(Engine::Image* target, float to, float d);
    static TweenPtr TweenAlpha(Engine::SpriteRenderer* target, float to, float d);
    static TweenPtr TweenAlpha(Engine::CanvasGroup* target, float to, float d);
    static TweenPtr TweenAlpha(Engine::TextLabel* target, float to, float d);

    // A tween with the caller's own apply callback.
    static TweenPtr NewTween(float d, Tween::Apply apply);

private:
    // Makes the runner on first use, and again if its object was destroyed.
    static void CheckInit();

    static Engine::Ref<TweenRunner> instance;
};

}  // namespace Ostrel::Tweening
