/*
 * Gates pointer events behind one flag, recomputed from the enabled canvas groups on the button's
 * object and its ancestors.
 */
#include "ostrel/UI/OstrelButton.h"

#include "engine/Core/GameObject.h"

namespace Ostrel::UI {

void OstrelButton::OnCanvasGroupChanged() {
    bool allowed = true;
    bool anyGroup = false;
    for (Engine::Transform* t = GetTransform(); t; t = t->Parent()) {
        canvasGroupCache.clear();
        for (const auto& c : t->GetGameObject()->Components())
            if (auto* group = dynamic_cast<Engine::CanvasGroup*>(c.get()); group && group->IsActiveAndEnabled())
                canvasGroupCache.push_back(group);
        bool stop = false;
        for (Engine::CanvasGroup* group : canvasGroupCache) {
            anyGroup = true;
            allowed = allowed && group->Interactable();
            // Only ends the climb after this object: the other groups beside this one are still
            // read, and one non-interactable group among them is enough to block the button.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) break;
    }
    // Without an enabled group on the path the flag keeps its present value, such as one set by a
    // derived class.
    if (anyGroup) interactable = allowed;
}

void OstrelButton::OnPointerDown(const Engine::PointerEventData&) {
    if (interactable) OnDown.Raise();
}

void OstrelButton::OnPointerUp(const Engine::PointerEventData&) {
    if (interactable) OnUp.Raise();
}

void OstrelButton::OnPointerClick(const Engine::PointerEventData&) {
    if (interactable) OnClick.Raise();
}

}  // namespace Ostrel::UI
