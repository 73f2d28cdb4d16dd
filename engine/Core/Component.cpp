/*
 * Passes a component's changes on to its game object, its transform and the world, which do the
 * actual enabling and routine work; a component without a game object keeps only its own flags.
 */
#include "engine/Core/Component.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return gameObject ? gameObject->GetTransform() : nullptr;
}

void Component::SetEnabled(bool value) {
    if (enabled == value || dead) return;
    enabled = value;
    if (gameObject)
        gameObject->CountChange();
    else
        SceneRevision::Bump();
    // For an inactive object or before Awake only the flag changes; the world is not told here.
    if (!gameObject || !gameObject->ActiveInHierarchy() || !awakened) return;
    if (value) {
        gameObject->GetWorld()->EnableComponent(this);
    } else {
        gameObject->GetWorld()->DisableComponent(this);
    }
}

void Component::SetDecidesHits(bool value) {
    if (decidesHits == value) return;
    decidesHits = value;
    // The early return above lets only real changes through, so the transform's count moves by
    // exactly one each time.
    if (gameObject && !dead) gameObject->GetTransform()->AddHitHolders(value ? 1 : -1);
}

RoutineId Component::StartRoutine(Routine routine) {
    // Without an object there is no world to run it: the routine is dropped unstarted and the id
    // is empty.
    if (!gameObject) return {};
    return gameObject->GetWorld()->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (gameObject && id) gameObject->GetWorld()->StopRoutine(this, id);
}

void Component::StopAllRoutines() {
    if (gameObject) gameObject->GetWorld()->StopRoutinesOf(this);
}

}  // namespace Engine
