/*
 * Builds tweens that move, turn, scale or fade a target. The public functions mostly pick a
 * property and an axis for a few closure templates, which read the start value and capture it with
 * the target's raw pointer. Each closure turns eased progress into a property value and writes it.
 * All of them end in NewTween, which sees to it that the shared runner exists, registers the tween
 * with TweenManager and hands it back to the caller.
 */
#include "ostrel/Tweening/OstrelTween.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "ostrel/Extensions/ImageExtensions.h"
#include "ostrel/Extensions/SpriteExtensions.h"
#include "ostrel/Tweening/TweenManager.h"

namespace Ostrel::Tweening {

using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;

// One runner serves all tweens made here; go through CheckInit before relying on it, since it
// starts out null and can become null again.
Engine::Ref<TweenRunner> OstrelTween::instance;

namespace {

// Keeps an overshooting ease inside the range: 1.2 becomes 1 and -0.1 becomes 0.
float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Does not clamp c itself, so the closures below pass it through Clamp01 first. From 2 to 6 at c =
// 0.25 gives 3.
float Lerp(float from, float to, float c) {
    return from + (to - from) * c;
}

Vector3 Lerp(Vector3 from, Vector3 to, float c) {
    return {Lerp(from.x, to.x, c), Lerp(from.y, to.y, c), Lerp(from.z, to.z, c)};
}

// A transform property as a getter/setter pair, so that one closure template serves them all.
struct WorldPosition {
    // Both functions are static, so a property is chosen by type alone and the closures need to
    // capture nothing for it.
    static Vector3 Get(const Transform* t) { return t->Position(); }
    static void Set(Transform* t, Vector3 v) { t->SetPosition(v); }
};
struct LocalPosition {
    static Vector3 Get(const Transform* t) { return t->LocalPosition(); }
    static void Set(Transform* t, Vector3 v) { t->SetLocalPosition(v); }
};
struct LocalScale {
    static Vector3 Get(const Transform* t) { return t->LocalScale(); }
    static void Set(Transform* t, Vector3 v) { t->SetLocalScale(v); }
};

// Every step writes all three components from the captured start, so a change that other code
// makes to one axis during the tween is overwritten at the next step. Use the one-axis form where
// axes must stay independent.
template <class Property>
OstrelTween::TweenPtr TweenAllAxes(Engine::GameObject* target, Vector3 to, float d) {
    Transform* t = target->GetTransform();
    const Vector3 from = Property::Get(t);
    return OstrelTween::NewTween(d, [t, from, to](float eased) { Property::Set(t, Lerp(from, to, Clamp01(eased))); });
}

// Axis is a pointer to member fixed at compile time, so one body serves x, y and z. Because only
// that component is replaced in a freshly read vector, an x tween and a y tween can run on the
// same target together.
template <class Property, float Vector3::*Axis>
OstrelTween::TweenPtr TweenOneAxis(Engine::GameObject* target, float to, float d) {
    Transform* t = target->GetTransform();
    const float from = Property::Get(t).*Axis;
    return OstrelTween::NewTween(d, [t, from, to](float eased) {
        Vector3 v = Property::Get(t);
        v.*Axis = Lerp(from, to, Clamp01(eased));
        Property::Set(t, v);
    });
}

// Each step starts from a copy of the angles captured at creation. From (0, 90, 0), an x tween to
// 40 writes (20, 90, 0) at half progress. Two of these on different axes of one transform
// therefore undo each other's work, and the one that steps last wins.
template <float Vector3::*Axis>
OstrelTween::TweenPtr TweenRotationAxis(Engine::GameObject* target, float to, float d) {
    Transform* t = target->GetTransform();
    const Vector3 from = t->LocalEulerAngles();
    return OstrelTween::NewTween(d, [t, from, to](float eased) {
        Vector3 angles = from;
        angles.*Axis = Lerp(from.*Axis, to, Clamp01(eased));
        t->SetLocalEulerAngles(angles);
    });
}

// The two-component counterpart of TweenOneAxis. It re-reads the position at each step for the
// same reason, so x and y tweens of one rectangle can overlap.
template <float Vector2::*Axis>
OstrelTween::TweenPtr TweenAnchoredAxis(Engine::RectTransform* target, float to, float d) {
    const float from = target->AnchoredPosition().*Axis;
    return OstrelTween::NewTween(d, [target, from, to](float eased) {
        Vector2 p = target->AnchoredPosition();
        p.*Axis = Lerp(from, to, Clamp01(eased));
        target->SetAnchoredPosition(p);
    });
}

}  // namespace

OstrelTween::TweenPtr OstrelTween::TweenPos(Engine::GameObject* target, Vector3 to, float d) {
    return TweenAllAxes<WorldPosition>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenPosX(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<WorldPosition, &Vector3::x>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenPosY(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<WorldPosition, &Vector3::y>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenPosZ(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<WorldPosition, &Vector3::z>(target, to, d);
}

OstrelTween::TweenPtr OstrelTween::TweenLocalPos(Engine::GameObject* target, Vector3 to, float d) {
    return TweenAllAxes<LocalPosition>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenLocalPosX(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<LocalPosition, &Vector3::x>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenLocalPosY(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<LocalPosition, &Vector3::y>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenLocalPosZ(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<LocalPosition, &Vector3::z>(target, to, d);
}

OstrelTween::TweenPtr OstrelTween::TweenLocalRotX(Engine::GameObject* target, float to, float d) {
    return TweenRotationAxis<&Vector3::x>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenLocalRotY(Engine::GameObject* target, float to, float d) {
    return TweenRotationAxis<&Vector3::y>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenLocalRotZ(Engine::GameObject* target, float to, float d) {
    return TweenRotationAxis<&Vector3::z>(target, to, d);
}

OstrelTween::TweenPtr OstrelTween::TweenScale(Engine::GameObject* target, Vector3 to, float d) {
    return TweenAllAxes<LocalScale>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenScale(Engine::GameObject* target, float to, float d) {
    // Each axis still starts from its own value, so a scale of (1, 2, 1) going to 2 passes through
    // (1.5, 2, 1.5) and becomes uniform only at the end.
    return TweenAllAxes<LocalScale>(target, {to, to, to}, d);
}
OstrelTween::TweenPtr OstrelTween::TweenScaleX(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<LocalScale, &Vector3::x>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenScaleY(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<LocalScale, &Vector3::y>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenScaleZ(Engine::GameObject* target, float to, float d) {
    return TweenOneAxis<LocalScale, &Vector3::z>(target, to, d);
}

OstrelTween::TweenPtr OstrelTween::TweenAnchoredPos(Engine::RectTransform* target, Vector3 to, float d) {
    // Widened to three components only to match the type of the end value; the closure reads x and
    // y alone. Both are written at each step, unlike in the one-axis forms.
    const Vector3 from(target->AnchoredPosition(), 0.0f);
    return NewTween(d, [target, from, to](float eased) {
        const float c = Clamp01(eased);
        target->SetAnchoredPosition({Lerp(from.x, to.x, c), Lerp(from.y, to.y, c)});
    });
}
OstrelTween::TweenPtr OstrelTween::TweenAnchoredPosX(Engine::RectTransform* target, float to, float d) {
    return TweenAnchoredAxis<&Vector2::x>(target, to, d);
}
OstrelTween::TweenPtr OstrelTween::TweenAnchoredPosY(Engine::RectTransform* target, float to, float d) {
    return TweenAnchoredAxis<&Vector2::y>(target, to, d);
}

// Only the starting alpha is captured, not the colour, so a tint applied by other code while the
// fade runs is not put back to an old one.
OstrelTween::TweenPtr OstrelTween::TweenAlpha(Engine::Image* target, float to, float d) {
    const float from = target->GetColor().a;
    return NewTween(d, [target, from, to](float eased) {
        Extensions::ImageExtensions::SetAlpha(target, Lerp(from, to, Clamp01(eased)));
    });
}
OstrelTween::TweenPtr OstrelTween::TweenAlpha(Engine::SpriteRenderer* target, float to, float d) {
    const float from = target->GetColor().a;
    return NewTween(d, [target, from, to](float eased) {
        Extensions::SpriteExtensions::SetAlpha(target, Lerp(from, to, Clamp01(eased)));
    });
}
// A canvas group has an alpha of its own, so it is read and written directly, without a colour in
// between; the label form below works the same way.
OstrelTween::TweenPtr OstrelTween::TweenAlpha(Engine::CanvasGroup* target, float to, float d) {
    const float from = target->Alpha();
    return NewTween(d, [target, from, to](float eased) { target->SetAlpha(Lerp(from, to, Clamp01(eased))); });
}
OstrelTween::TweenPtr OstrelTween::TweenAlpha(Engine::TextLabel* target, float to, float d) {
    const float from = target->Alpha();
    return NewTween(d, [target, from, to](float eased) { target->SetAlpha(Lerp(from, to, Clamp01(eased))); });
}

// The runner is ensured before the tween is registered. Caller and manager are handed the same
// Tween object, so settings chained on the result, such as SetEasing, act on the registered tween.
// No clamp is added here: a callback that needs its progress within 0..1 must clamp it, as the
// closures above do.
OstrelTween::TweenPtr OstrelTween::NewTween(float d, Tween::Apply apply) {
    CheckInit();
    auto tween = std::make_shared<Tween>(d, std::move(apply));
    TweenManager::AddTween(tween);
    return tween;
}

void OstrelTween::CheckInit() {
    // A Ref reads as null once the runner is destroyed, with its object or with its whole world.
    if (!instance) instance = TweenRunner::Create();
}

}  // namespace Ostrel::Tweening
