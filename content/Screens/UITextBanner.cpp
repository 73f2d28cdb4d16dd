#include "content/Screens/UITextBanner.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/BannerClearance.h"
#include "game/UI/UITextBanner.h"

namespace Content {

using namespace ScreenStyle;

Merge::UITextBanner* BuildUITextBanner(Transform* parent) {
    // Below the HUD's band on the banner's side, as the HUD's header (the board moves with a bottom banner).
    GameObject* frame = Ui::Stretched("textBannerFrame", parent);
    frame->AddComponent<Merge::BannerClearance>()->minimumBand = Merge::BannerClearance::HudBand;
    GameObject* root = Ui::Element("UITextBanner", frame->GetTransform(), top,
                                   {0.0f, -520.0f + Merge::BannerClearance::HudBand}, {1000.0f, 160.0f});
    Ui::AddImage(root, Picture("ui_banner", 1000, 160), Color{0.1f, 0.08f, 0.25f, 0.9f})->SetRaycastTarget(false);
    auto* banner = root->AddComponent<Merge::UITextBanner>();
    banner->canvasGroup = Ui::AddGroup(root);
    banner->canvasGroup->SetBlocksRaycasts(false);
    // Inside the ribbon's stitched band, not over its tails: a two-line hint is drawn smaller to stay there.
    banner->textMesh =
        Ui::AddText(Ui::Element("textMesh", root->GetTransform(), centre, {0.0f, 10.0f}, {720.0f, 92.0f}), "", 54.0f);
    banner->textMesh->SetFitToBox(30.0f);
    return banner;
}

}  // namespace Content
