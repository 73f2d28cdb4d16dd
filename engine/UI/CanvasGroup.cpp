/*
 * Works out how canvas groups on an object and its ancestors add up to one alpha and two pointer
 * flags, and tells components when that may have changed. The result can be reached from either
 * end: Combine takes a parent's finished state one level down, while Effective climbs from the
 * object to the root. Nothing is cached here, so each query reads the groups as they stand.
 * Changes to a group go through Notify, which walks the active subtree.
 */
#include "engine/UI/CanvasGroup.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/SceneRevision.h"

namespace Engine {

namespace {
// The groups on one object taken together (an object may carry several).
struct OwnGroups {
    // Tells an object without enabled groups, which passes its parent's state through, from one
    // whose groups count.
    bool Any = false;
    bool IgnoreParents = false;
    CanvasGroup::State Values;
};

OwnGroups GroupsOn(const GameObject* go) {
    OwnGroups own;
    // The object's kind bits spare most lookups the walk over its components.
    if (!(go->ComponentKinds() & Component::CanvasGroupKind)) return own;
    for (const auto& c : go->Components()) {
        if (!(c->Kinds() & Component::CanvasGroupKind)) continue;
        // The kind bit tested above is what makes this cast valid.
        const auto* group = static_cast<const CanvasGroup*>(c.get());
        if (!group->Enabled()) continue;
        own.Any = true;
        // One group that ignores parents is enough to cut the whole object off. Alphas multiply,
        // and a flag holds only if each enabled group allows it.
        own.IgnoreParents = own.IgnoreParents || group->IgnoreParentGroups();
        own.Values.Alpha *= group->Alpha();
        own.Values.Interactable = own.Values.Interactable && group->Interactable();
        own.Values.BlocksRaycasts = own.Values.BlocksRaycasts && group->BlocksRaycasts();
    }
    return own;
}

// Reaches the object's own components before its children's, and skips inactive branches whole.
void NotifySubtree(GameObject* go) {
    // Index loops: a listener may add components or children.
    const auto& components = go->Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsActiveAndEnabled()) c->OnCanvasGroupChanged();
    }
    const auto& children = go->GetTransform()->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* child = children[i]->GetGameObject();
        if (child->ActiveInHierarchy()) NotifySubtree(child);
    }
}
}  // namespace

// With a parent alpha of 0.5 and an own alpha of 0.5 the result is 0.25, or 0.5 if the groups
// ignore parents.
CanvasGroup::State CanvasGroup::Combine(const GameObject* go, State parent) {
    const OwnGroups own = GroupsOn(go);
    if (!own.Any) return parent;
    if (own.IgnoreParents) return own.Values;
    return {parent.Alpha * own.Values.Alpha, parent.Interactable && own.Values.Interactable,
            parent.BlocksRaycasts && own.Values.BlocksRaycasts};
}

CanvasGroup::State CanvasGroup::Effective(const GameObject* go) {
    State state;
    // A null object skips the loop and gets the default state.
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        const OwnGroups own = GroupsOn(t->GetGameObject());
        if (!own.Any) continue;
        state.Alpha *= own.Values.Alpha;
        state.Interactable = state.Interactable && own.Values.Interactable;
        state.BlocksRaycasts = state.BlocksRaycasts && own.Values.BlocksRaycasts;
        // Comes after the merge, so the object that ignores its parents still counts itself and
        // only those above it are left out.
        if (own.IgnoreParents) break;
    }
    return state;
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    return Effective(go).Alpha;
}
bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
    return Effective(go).Interactable;
}
bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
    return Effective(go).BlocksRaycasts;
}

void CanvasGroup::SetAlpha(float value) {
    if (value == alpha) return;
    // Stored before Notify, as a listener may ask for the effective state at once. The other
    // setters keep the same order.
    alpha = value;
    // Alpha only changes how things look, never what takes the pointer: the hit stays as it was.
    Notify(false);
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == interactable) return;
    interactable = value;
    Notify();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == blocksRaycasts) return;
    blocksRaycasts = value;
    Notify();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == ignoreParentGroups) return;
    ignoreParentGroups = value;
    Notify();
}

void CanvasGroup::OnEnable() {
    Notify();
}

void CanvasGroup::OnDisable() {
    // When the object itself goes inactive or away, the whole subtree goes with it: nobody is left to tell.
    if (GetGameObject()->ActiveInHierarchy() && !GetGameObject()->IsDestroyed()) Notify();
}

void CanvasGroup::Notify(bool movesHit) {
    // The revision moves even if the group's object is inactive; only the walk below needs a live,
    // active one.
    if (movesHit) SceneRevision::BumpUI();
    GameObject* go = GetGameObject();
    if (go && go->ActiveInHierarchy() && !go->IsDestroyed()) NotifySubtree(go);
}

}  // namespace Engine
