#pragma once

#include "engine/Core/Component.h"

namespace Engine {

// Alpha and interaction switches for a UI subtree. Changes notify the components of the subtree
// (OnCanvasGroupChanged), the way buttons learn that they became non-interactable.
class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // The product of the alphas from this object up to the root (stopping after a group that ignores its parents).
    static float EffectiveAlpha(const class GameObject* go);
    // Whether every group on the way up allows interaction / raycasts (same stopping rule).
    static bool EffectiveInteractable(const class GameObject* go);
    static bool EffectiveBlocksRaycasts(const class GameObject* go);

private:
    void Notify();

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace Engine
