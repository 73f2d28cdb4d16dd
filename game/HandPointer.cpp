/*
 * Shows a hand picture that either pulses while following one transform or sweeps back and forth
 * between two. Each gesture first calls Init, which finishes the running tweens and drops the old
 * targets, then stores its own targets, fades the picture in and places the hand. From there
 * Update moves the hand by reading the target positions every frame, so moving targets are
 * followed. Targets are plain pointers that are not owned, so they must stay valid until the next
 * Init or Hide.
 */
#include "game/HandPointer.h"

#include <algorithm>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Render/Camera.h"
#include "game/Game.h"
#include "ostrel/Extensions/ImageExtensions.h"
#include "ostrel/Extensions/SpriteExtensions.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

bool HandPointer::IsShown() const {
    return GetGameObject()->ActiveSelf();
}

void HandPointer::SetPictureAlpha(float alpha) {
    if (handSprite) {
        Ostrel::Extensions::SpriteExtensions::SetAlpha(handSprite, alpha);
    } else if (handImage) {
        Ostrel::Extensions::ImageExtensions::SetAlpha(handImage, alpha);
    }
}

std::shared_ptr<Ostrel::Tweening::Tween> HandPointer::TweenPictureAlpha(float to, float duration) {
    if (handSprite) return OstrelTween::TweenAlpha(handSprite, to, duration);
    if (handImage) return OstrelTween::TweenAlpha(handImage, to, duration);
    // Without a picture an empty tween stands in, so callers can chain settings on the result and
    // the completion in Hide still runs.
    return OstrelTween::NewTween(duration, [](float) {});
}

void HandPointer::Init() {
    // Copies: the completion actions may clear the handles while Kill runs.
    if (auto fade = alphaTween) fade->Kill(true);
    if (auto pulse = scalingTween) pulse->Kill(true);
    GetGameObject()->SetActive(false);
    tappingTransform = nullptr;
    draggingTransform1 = nullptr;
    draggingTransform2 = nullptr;
}

void HandPointer::Show(float delay) {
    GetGameObject()->SetActive(true);
    // Made transparent at once, so nothing shows while the delayed fade waits to begin.
    SetPictureAlpha(0.0f);
    alphaTween = TweenPictureAlpha(1.0f, 0.2f)->SetEasing(EasingType::OutQuad)->SetDelay(delay);
}

void HandPointer::ShowTapping(float delay, Engine::Transform* t1) {
    Init();
    tappingTransform = t1;
    Show(delay);
    if (scalerTransform) {
        // An earlier pulse may have stopped at another size, so each gesture starts again from
        // 0.8.
        scalerTransform->SetLocalScale({0.8f, 0.8f, 0.8f});
        scalingTween = OstrelTween::TweenScale(scalerTransform->GetGameObject(), 0.9f, 0.8f)
                           ->SetEasing(Game::AnimationCurves().ButtonClicked())
                           ->SetLoop()
                           ->SetDelay(delay);
    }
    // Placed now, so the hand is not seen where its last gesture ended before Update runs.
    if (tappingTransform) GetTransform()->SetPosition(tappingTransform->Position());
    FaceInside();
}

void HandPointer::ShowDragging(float delay, Engine::Transform* t1, Engine::Transform* t2) {
    Init();
    draggingTransform1 = t1;
    draggingTransform2 = t2;
    Show(delay);
    if (t1) GetTransform()->SetPosition(t1->Position());
    // Each sweep starts at the first target, whatever point and direction the last one had
    // reached.
    draggingTimer = 0.0f;
    draggingReverse = false;
    FaceInside();
}

void HandPointer::FaceInside() {
    if (!handSprite || !handSprite->GetSprite() || !scalerTransform) return;
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    const float screenRight =
        camera->ScreenToWorldPoint({static_cast<float>(Engine::Application::ScreenWidth()), 0.0f, 0.0f}).x;
    // The pulse grows the picture to 0.9 of its size.
    const float reach =
        std::abs(scalerTransform->LocalPosition().x) + handSprite->GetSprite()->WorldSize().x * 0.9f * 0.5f;
    bool mirror = false;
    for (const Engine::Transform* target : {tappingTransform, draggingTransform1, draggingTransform2})
        if (target && target->Position().x + reach > screenRight) mirror = true;
    // Written in both cases, so a hand mirrored by an earlier gesture turns back.
    GetTransform()->SetLocalScale({mirror ? -1.0f : 1.0f, 1.0f, 1.0f});
}

void HandPointer::Hide() {
    Init();
    // Init has just switched the object off; it must be active again for the fade to be seen.
    GetGameObject()->SetActive(true);
    alphaTween =
        TweenPictureAlpha(0.0f, 0.2f)->SetEasing(EasingType::OutQuad)->OnComplete([this] { OnHideComplete(); });
}

void HandPointer::OnHideComplete() {
    alphaTween = nullptr;
    GetGameObject()->SetActive(false);
}

void HandPointer::Update() {
    if (tappingTransform) {
        GetTransform()->SetPosition(tappingTransform->Position());
        return;
    }
    if (!draggingTransform2 || !draggingTransform1) return;
    Engine::Transform* from = draggingReverse ? draggingTransform2 : draggingTransform1;
    Engine::Transform* to = draggingReverse ? draggingTransform1 : draggingTransform2;
    const float t = draggingTimer / draggingDuration;
    // Eases in and out: t = 0.25 gives 0.125, t = 0.5 gives 0.5 and t = 0.75 gives 0.875.
    float e = t < 0.5f ? 2.0f * t * t : t * (4.0f - 2.0f * t) - 1.0f;
    e = std::clamp(e, 0.0f, 1.0f);
    const Engine::Vector3 a = from->Position();
    const Engine::Vector3 b = to->Position();
    GetTransform()->SetPosition(a + (b - a) * e);
    draggingTimer += Engine::Time::DeltaTime();
    if (draggingTimer > draggingDuration) {
        draggingTimer = 0.0f;
        draggingReverse = !draggingReverse;
    }
}

}  // namespace Ostrel::Games::Merge
