#pragma once

#include "engine/Core/Component.h"

namespace Engine {

class GameObject;

// Alpha and interaction switches for a UI subtree. Changes notify the components of the subtree
// (OnCanvasGroupChanged), the way buttons learn that they became non-interactable.
// Only active and enabled components hear the notice, as inactive ones may not have woken yet; a component
// that shows a group's state reads the Effective* values again in its OnEnable.
// Disabled groups count for nothing; enabling or disabling a group notifies like a change of its values.
class CanvasGroup : public Component {
public:
    CanvasGroup() { AddKind(CanvasGroupKind); }
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // The product of the alphas from this object up to the root (stopping after a group that ignores its parents).
    static float EffectiveAlpha(const GameObject* go);
    // Whether every group on the way up allows interaction / raycasts (same stopping rule).
    static bool EffectiveInteractable(const GameObject* go);
    static bool EffectiveBlocksRaycasts(const GameObject* go);

    // What the groups of a subtree amount to at one object.
    struct State {
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
    };
    // One step down the hierarchy: the state at go given the state at its parent. Walks that go down the
    // tree (drawing, raycasting) use it to avoid climbing up from every element.
    static State Combine(const GameObject* go, State parent);
    // The state at go, from the groups on it and its ancestors.
    static State Effective(const GameObject* go);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Tells the subtree that a group changed; movesHit counts it as a change of what takes the pointer.
    void Notify(bool movesHit = true);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace Engine
