#include "content/Screens/CrossPromotionWidget.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/CrossPromotionWidget.h"
#include "game/UI/MergeButton.h"

namespace Content {

using namespace ScreenStyle;

Merge::CrossPromotionWidget* BuildCrossPromotionWidget(Transform* parent, Vector2 anchor, Vector2 position) {
    GameObject* root = Ui::Element("CrossPromotionWidget", parent, anchor, position, {600.0f, 460.0f});
    Ui::AddImage(root, Picture("ui_slot", 600, 460), Color::FromRGBA32(70, 58, 140))->SetRaycastTarget(false);
    Ui::AddText(Ui::Element("caption", root->GetTransform(), top, {0.0f, -34.0f}, {560.0f, 44.0f}), "More games from us",
                34.0f, Color::FromRGBA32(200, 192, 240));
    Engine::Image* image = Ui::AddImage(Ui::Element("image", root->GetTransform(), top, {0.0f, -176.0f}, {360.0f, 216.0f}),
                                        nullptr);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    Engine::Text* name =
        Ui::AddText(Ui::Element("nameText", root->GetTransform(), bottom, {0.0f, 130.0f}, {560.0f, 60.0f}), "", 44.0f, gold);
    auto* button = Ui::Button<Merge::MergeButton>("button", root->GetTransform(), bottom, {0.0f, 52.0f}, {300.0f, 90.0f},
                                                  Picture("ui_button", 300, 90), buttonColor, "Play", 46.0f);
    auto* widget = root->AddComponent<Merge::CrossPromotionWidget>();
    widget->button = button;
    widget->image = image;
    widget->nameText = name;
    widget->placeholderSprite = Picture("promo_placeholder", 360, 216);
    return widget;
}

}  // namespace Content
