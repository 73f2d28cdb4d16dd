/*
 * Builds the popup from two separate pieces, a banner above and a panel below, instead of the
 * usual single panel. The component gets the transforms of the banner, panel, lights and piece, so
 * each can be animated on its own. The header, piece picture and piece name start empty and must
 * be set for each piece.
 */
#include "content/Screens/UINewPiece.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UINewPiece.h"

namespace Content {

using namespace ScreenStyle;

Merge::UINewPiece* BuildUINewPiece(Transform* parent) {
    GameObject* root = Ui::Stretched("UINewPiece", parent);
    Ui::AddImage(root, nullptr, dimColor);
    auto* popup = root->AddComponent<Merge::UINewPiece>();
    popup->canvasGroup = Ui::AddGroup(root);
    // The banner reaches 660 units above the centre, the panel 490 below.
    Transform* area = PopupArea(root->GetTransform(), {900.0f, 1320.0f})->GetTransform();
    // Its top edge is 560 + 100 = 660 above the centre. The area is centred, so its height has to
    // be twice that, 1320; moving the banner up means enlarging the area too.
    GameObject* banner = Ui::Element("banner", area, centre, {0.0f, 560.0f}, {900.0f, 200.0f});
    Ui::AddImage(banner, Picture("ui_banner", 900, 200), Color::FromRGBA32(200, 60, 140));
    popup->bannerTransform = banner->GetRectTransform();
    popup->headerText = Ui::AddText(Ui::Stretched("headerText", banner->GetTransform()), "", 84.0f);
    GameObject* panel = Ui::Element("panel", area, centre, {0.0f, -40.0f}, {900.0f, 900.0f});
    Ui::AddImage(panel, Picture("ui_panel", 900, 900), panelColor);
    popup->panelTransform = panel->GetRectTransform();
    // The lights and the piece share the same centre, 90 units above the panel's middle, so move
    // them together. The lights are made first to lie behind the piece.
    GameObject* lights = Ui::Element("lights", panel->GetTransform(), centre, {0.0f, 90.0f}, {760.0f, 760.0f});
    Ui::AddImage(lights, Picture("light_rays", 760, 760), Color{1.0f, 0.95f, 0.6f, 0.5f})->SetRaycastTarget(false);
    popup->lightsTransform = lights->GetRectTransform();
    GameObject* piece = Ui::Element("piece", panel->GetTransform(), centre, {0.0f, 90.0f}, {90.0f, 90.0f});
    popup->pieceImage = Ui::AddImage(piece, nullptr);
    popup->pieceImage->SetPreserveAspect(true);
    popup->pieceImage->SetRaycastTarget(false);
    popup->pieceTransform = piece->GetRectTransform();
    popup->pieceText = Ui::AddText(
        Ui::Element("pieceText", panel->GetTransform(), bottom, {0.0f, 250.0f}, {820.0f, 100.0f}), "", 70.0f, gold);
    popup->okButton =
        Ui::Button<Merge::MergeButton>("okButton", panel->GetTransform(), bottom, {0.0f, 110.0f}, {400.0f, 140.0f},
                                       Picture("ui_button", 400, 140), buttonColor, "OK", 64.0f);
    return popup;
}

}  // namespace Content
