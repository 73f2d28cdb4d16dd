#include "content/Screens/UITextBanner.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/UITextBanner.h"

namespace Content {

using namespace ScreenStyle;

Merge::UITextBanner* BuildUITextBanner(Transform* parent) {
    GameObject* root = Ui::Element("UITextBanner", parent, top, {0.0f, -520.0f}, {1000.0f, 160.0f});
    Ui::AddImage(root, Picture("ui_banner", 1000, 160), Color{0.1f, 0.08f, 0.25f, 0.9f})->SetRaycastTarget(false);
    auto* banner = root->AddComponent<Merge::UITextBanner>();
    banner->canvasGroup = Ui::AddGroup(root);
    banner->canvasGroup->SetBlocksRaycasts(false);
    banner->textMesh = Ui::AddText(Ui::Stretched("textMesh", root->GetTransform()), "", 54.0f);
    return banner;
}

}  // namespace Content
