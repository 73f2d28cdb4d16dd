#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Tweening {

Tween::Tween(float duration, Apply apply) : duration(duration), apply(std::move(apply)) {}

std::shared_ptr<Tween> Tween::SetDelay(float value) {
    delay = value;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetEasing(EasingType easingType) {
    ease = Easing::GetEase(easingType);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetEasing(const Engine::AnimationCurve& curve) {
    if (easeCustomCurve) {
        *easeCustomCurve = curve;
    } else {
        easeCustomCurve = std::make_unique<Engine::AnimationCurve>(curve);
    }
    ease = Ease::Curve(*easeCustomCurve);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetLoop() {
    loop = true;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnComplete(std::function<void()> action) {
    onCompleteActions.push_back(std::move(action));
    return shared_from_this();
}

void Tween::Kill(bool complete) {
    isFinished = true;
    if (!complete) return;
    // A completion action may drop the last handle to this tween (an owner clearing its field).
    const std::shared_ptr<Tween> keepAlive = weak_from_this().lock();
    apply(ease(1.0f));
    // By index with the length read each time: an action may append further actions, which run too.
    // Each action is moved out while it runs, because an append may reallocate the list under it.
    for (std::size_t i = 0; i < onCompleteActions.size(); ++i) {
        std::function<void()> action = std::move(onCompleteActions[i]);
        onCompleteActions[i] = nullptr;
        struct PutBack {
            std::vector<std::function<void()>>& list;
            std::size_t index;
            std::function<void()>& action;
            ~PutBack() { list[index] = std::move(action); }
        } putBack{onCompleteActions, i, action};
        if (action) action();
    }
}

}  // namespace Ostrel::Tweening
