/*
 * Builds a dark sheet over the whole parent with a caption in the middle and a group for fading it
 * all.
 */
#include "content/Screens/UILoadingAd.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/UILoadingAd.h"

namespace Content {

using namespace ScreenStyle;

Merge::UILoadingAd* BuildUILoadingAd(Transform* parent) {
    GameObject* root = Ui::Stretched("UILoadingAd", parent);
    // Left as a touch target, so taps do not reach the screen below.
    Ui::AddImage(root, nullptr, Color{0.0f, 0.0f, 0.0f, 0.75f});
    auto* overlay = root->AddComponent<Merge::UILoadingAd>();
    overlay->canvasGroup = Ui::AddGroup(root);
    Ui::AddText(Ui::Element("caption", root->GetTransform(), centre, {}, {900.0f, 120.0f}), "Loading...", 70.0f);
    return overlay;
}

}  // namespace Content
