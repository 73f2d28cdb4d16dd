/*
 * Finds where on the screen a widget's centre lies, so that a test can aim input at it, and counts
 * the effect sources now playing a named clip.
 */
#include "tests/support/UiHelpers.h"

#include "engine/Audio/AudioSource.h"
#include "engine/UI/Canvas.h"
#include "ostrel/Audio/AudioManager.h"

namespace TestSupport {

Engine::Vector2 WidgetScreenCentre(Engine::GameObject* widget) {
    // A missing widget, or one without a rect transform, gives (-1, -1), outside a screen whose
    // origin is its lower left corner.
    if (!widget || !widget->GetRectTransform()) return {-1.0f, -1.0f};
    Engine::Vector3 corners[4];
    widget->GetRectTransform()->WorldCorners(corners);
    // Corners 0 and 2 are used as opposite ones, so their average is the middle: x of 100 and 300
    // gives 200.
    const Engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    Engine::Canvas* canvas = widget->GetComponentInParent<Engine::Canvas>();
    return canvas ? canvas->CanvasToScreen(centre) : centre;
}

Engine::Vector2 WidgetScreenCentre(const std::string& path) {
    return WidgetScreenCentre(Engine::GameObject::Find(path));
}

int PlayingCount(const std::string& clipName) {
    int count = 0;
    for (const auto& source : Ostrel::Audio::AudioManager::SFXSources())
        if (source && source->Clip() && source->Clip()->Name == clipName && source->IsPlaying()) ++count;
    return count;
}

}  // namespace TestSupport
