#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Anim/AnimationCurve.h"
#include "ostrel/Tweening/Easing.h"

namespace Ostrel::Tweening {

class TweenManager;

// Drives a progress from 0 to 1 over a duration and hands the eased value to an apply callback.
// Tweens are shared (std::shared_ptr<Tween>): the manager holds one while it is active, an owner may keep
// the handle as long as it likes. Create them through OstrelTween, which also registers them.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    // Writes the animated property from the eased progress. A move-only callable with inline room for the
    // factory closures (and a std::function), so a tween costs one allocation and each step one indirect call.
    class Apply {
    public:
        static constexpr std::size_t InlineSize = 32;

        Apply() noexcept = default;
        Apply(std::nullptr_t) noexcept {}
        template <class F, class Fn = std::decay_t<F>,
                  class = std::enable_if_t<!std::is_same_v<Fn, Apply> && std::is_invocable_v<Fn&, float>>>
        Apply(F&& f) {
            if constexpr (FitsInline<Fn>()) {
                ::new (static_cast<void*>(storage)) Fn(std::forward<F>(f));
                invoke = [](void* s, float v) { (*std::launder(static_cast<Fn*>(s)))(v); };
                manage = &ManageInline<Fn>;
            } else {
                ::new (static_cast<void*>(storage)) Fn*(new Fn(std::forward<F>(f)));
                invoke = [](void* s, float v) { (**std::launder(static_cast<Fn**>(s)))(v); };
                manage = &ManageHeap<Fn>;
            }
        }
        Apply(Apply&& other) noexcept { TakeFrom(other); }
        Apply& operator=(Apply&& other) noexcept {
            if (this != &other) {
                Reset();
                TakeFrom(other);
            }
            return *this;
        }
        Apply(const Apply&) = delete;
        Apply& operator=(const Apply&) = delete;
        ~Apply() { Reset(); }

        void operator()(float value) { invoke(storage, value); }
        explicit operator bool() const noexcept { return invoke != nullptr; }

    private:
        enum class Op { MoveTo, Destroy };
        using Invoke = void (*)(void*, float);
        using Manage = void (*)(Op, void* self, void* target);

        template <class Fn>
        static constexpr bool FitsInline() {
            return sizeof(Fn) <= InlineSize && alignof(Fn) <= alignof(void*) &&
                   std::is_nothrow_move_constructible_v<Fn>;
        }
        template <class Fn>
        static void ManageInline(Op op, void* self, void* target) {
            Fn* fn = std::launder(static_cast<Fn*>(self));
            if (op == Op::MoveTo) ::new (target) Fn(std::move(*fn));
            fn->~Fn();
        }
        template <class Fn>
        static void ManageHeap(Op op, void* self, void* target) {
            Fn* fn = *std::launder(static_cast<Fn**>(self));
            if (op == Op::MoveTo) {
                ::new (target) Fn*(fn);
            } else {
                delete fn;
            }
        }
        void TakeFrom(Apply& other) noexcept {
            if (!other.invoke) return;
            other.manage(Op::MoveTo, other.storage, storage);
            invoke = other.invoke;
            manage = other.manage;
            other.invoke = nullptr;
            other.manage = nullptr;
        }
        void Reset() noexcept {
            if (manage) manage(Op::Destroy, storage, nullptr);
            invoke = nullptr;
            manage = nullptr;
        }

        alignas(void*) unsigned char storage[InlineSize];
        Invoke invoke = nullptr;
        Manage manage = nullptr;
    };

    // Does not register the tween; OstrelTween does. The duration must be positive.
    Tween(float duration, Apply apply);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // The setters return the tween so that calls chain; set them before the first advance.
    // They need the tween to be held by a std::shared_ptr (as every tween made by OstrelTween is).
    std::shared_ptr<Tween> SetDelay(float value);
    std::shared_ptr<Tween> SetEasing(EasingType easingType);
    // Keeps its own copy of the curve. A later SetEasing(EasingType) replaces the ease.
    std::shared_ptr<Tween> SetEasing(const Engine::AnimationCurve& curve);
    std::shared_ptr<Tween> SetLoop();
    // Actions run in the order they were added, every time the tween is killed with completion.
    std::shared_ptr<Tween> OnComplete(std::function<void()> action);

    // One frame of the pass; only TweenManager::Tick calls it.
    void Advance(float dt);
    // Stops the tween; with complete, also applies ease(1) and runs the completion actions,
    // even when the tween had already finished.
    void Kill(bool complete);

    bool IsFinished() const { return isFinished; }

private:
    friend class TweenManager;
    static constexpr std::size_t NotActive = static_cast<std::size_t>(-1);

    bool isFinished = false;
    float duration;
    Apply apply;
    float delay = 0.0f;
    Ease ease;
    bool loop = false;
    float timer = 0.0f;
    std::vector<std::function<void()>> onCompleteActions;
    // Held apart from the tween: most tweens have none, and the pass runs faster over smaller tweens.
    std::unique_ptr<Engine::AnimationCurve> easeCustomCurve;
    // The manager's slot for this tween while it is in the active set.
    std::size_t activeIndex = NotActive;
};

// In the header so that the manager's pass inlines it.
inline void Tween::Advance(float dt) {
    if (isFinished) return;
    if (delay > 0.0f) {
        delay -= dt;
        if (delay >= 0.0f) return;
        // The part of the frame past the delay already counts as run time.
        timer -= delay;
    } else {
        timer += dt;
    }
    // One subtraction only: a frame longer than a whole run ends even a looping tween.
    if (loop && timer >= duration) timer -= duration;
    const float p = timer / duration;
    if (p >= 1.0f) {
        Kill(true);
        return;
    }
    apply(ease(p));
}

}  // namespace Ostrel::Tweening
