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
        SceneRevision::BumpFor(gameObject->InUISubtree());
    else
        SceneRevision::Bump();
    if (!gameObject || !gameObject->ActiveInHierarchy() || !awakened) return;
    if (value) {
        gameObject->GetWorld()->EnableComponent(this);
    } else {
        gameObject->GetWorld()->DisableComponent(this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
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
