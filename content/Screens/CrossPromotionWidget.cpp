/*
 * Assembles the cross-promotion card from UI elements and hands the parts that change to the
 * widget component on its root. The name starts empty and the picture starts without a sprite, so
 * both depend on the component to be filled. The backing and the picture ignore raycasts, which
 * leaves the button as the card's tap target.
 */
#include "content/Screens/CrossPromotionWidget.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/CrossPromotionWidget.h"
#include "game/UI/MergeButton.h"

namespace Content {

using namespace ScreenStyle;

Merge::CrossPromotionWidget* BuildCrossPromotionWidget(Transform* parent, Vector2 anchor, Vector2 position) {
    GameObject* root = Ui::Element("CrossPromotionWidget", parent, anchor, position, {820.0f, 300.0f});
    Ui::AddImage(root, Picture("ui_slot", 820, 300), Color::FromRGBA32(70, 58, 140))->SetRaycastTarget(false);
    Transform* card = root->GetTransform();
    const Vector2 left{0.0f, 0.5f};
    const Vector2 right{1.0f, 0.5f};
    // The picture spans 20 to 360 of the card's 820 units and the name box 380 to 810, so widening
    // either one soon makes them touch.
    Engine::Image* image = Ui::AddImage(Ui::Element("image", card, left, {190.0f, 0.0f}, {340.0f, 204.0f}), nullptr);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    Ui::AddText(Ui::Element("caption", card, right, {-225.0f, 112.0f}, {420.0f, 40.0f}), "More games from us", 32.0f,
                Color::FromRGBA32(200, 192, 240));
    // Room for a long name on two lines; a longer one (up to 120 bytes come) is drawn smaller, then cut.
    Engine::Text* name =
        Ui::AddText(Ui::Element("nameText", card, right, {-225.0f, 42.0f}, {430.0f, 90.0f}), "", 38.0f, gold);
    name->SetFitToBox(24.0f);
    auto* button = Ui::Button<Merge::MergeButton>("button", card, right, {-225.0f, -86.0f}, {300.0f, 92.0f},
                                                  Picture("ui_button", 300, 92), buttonColor, "Play", 48.0f);
    auto* widget = root->AddComponent<Merge::CrossPromotionWidget>();
    widget->button = button;
    widget->image = image;
    widget->nameText = name;
    // Rasterised at 340 x 204, the size of the image element, so that it fills the picture's place
    // exactly.
    widget->placeholderSprite = Picture("promo_placeholder", 340, 204);
    return widget;
}

}  // namespace Content
