/*
 * Shows and hides a text by fading its canvas group, with the object's active state deciding
 * whether a fade is due.
 */
#include "game/UI/UITextBanner.h"

#include "engine/Core/GameObject.h"
#include "game/UI/GroupFade.h"

namespace Ostrel::Games::Merge {

void UITextBanner::Awake() {
    GetGameObject()->SetActive(false);
}

void UITextBanner::Show(const std::string& text) {
    // While the object is active only the text changes, without a new fade.
    if (!GetGameObject()->ActiveSelf()) {
        GetGameObject()->SetActive(true);
        canvasGroup->SetAlpha(0.0f);
        FadeGroupIn(canvasGroup);
    }
    if (textMesh) textMesh->SetText(text);
}

void UITextBanner::Hide() {
    if (!GetGameObject()->ActiveSelf()) return;
    FadeGroupOutAndHide(canvasGroup, GetGameObject());
}

}  // namespace Ostrel::Games::Merge
