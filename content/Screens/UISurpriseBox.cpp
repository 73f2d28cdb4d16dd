/*
 * Lays out a full-screen dimmed popup whose panel stacks rays, a wheel and a piece picture on one
 * centre, with a result block beneath them. The tree is built by hand from the root down, and the
 * component receives pointers to the parts it needs to move, fade, fill or switch. The piece's
 * picture and name start empty, since the builder doesn't know what will be drawn.
 */
#include "content/Screens/UISurpriseBox.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UISurpriseBox.h"

namespace Content {

using namespace ScreenStyle;

Merge::UISurpriseBox* BuildUISurpriseBox(Transform* parent) {
    GameObject* root = Ui::Stretched("UISurpriseBox", parent);
    // Without a sprite the image is only the dim colour over the whole parent. Unlike the rays,
    // wheel and piece, it is not taken out of raycasts.
    Ui::AddImage(root, nullptr, dimColor);
    auto* popup = root->AddComponent<Merge::UISurpriseBox>();
    popup->canvasGroup = Ui::AddGroup(root);

    GameObject* panel = Ui::Element("panel", PopupArea(root->GetTransform(), {940.0f, 1240.0f})->GetTransform(), centre,
                                    {0.0f, 0.0f}, {940.0f, 1240.0f});
    Ui::AddImage(panel, Picture("ui_panel", 940, 1240), panelColor);
    popup->panelTransform = panel->GetRectTransform();
    Transform* p = panel->GetTransform();
    Ui::AddText(Ui::Element("title", p, top, {0.0f, -100.0f}, {820.0f, 120.0f}), "Surprise!", 84.0f, gold);
    popup->closeButton = CloseCross(panel->GetRectTransform());

    // The rays are drawn large and shown at a third of their size, so that their pop stays sharp.
    GameObject* lights = Ui::Element("lights", p, centre, {0.0f, 170.0f}, {2400.0f, 2400.0f});
    Ui::AddImage(lights, Picture("light_rays", 720, 720), Color{1.0f, 0.95f, 0.6f, 0.5f})->SetRaycastTarget(false);
    // At rest the rays measure 2400 x 0.3 = 720 units, so they reach 80 units past the 560 wheel
    // on each side.
    lights->GetTransform()->SetLocalScale({0.3f, 0.3f, 0.3f});
    popup->lightsTransform = lights->GetRectTransform();
    GameObject* wheel = Ui::Element("rotatingRoulette", p, centre, {0.0f, 170.0f}, {560.0f, 560.0f});
    Ui::AddImage(wheel, Picture("roulette", 560, 560))->SetRaycastTarget(false);
    popup->rotatingRoulette = wheel->GetRectTransform();
    // Shown at 90 x 4 = 360 units, inside the wheel. Code that animates this transform has to
    // treat 4, not 1, as the resting scale.
    GameObject* piece = Ui::Element("piece", p, centre, {0.0f, 170.0f}, {90.0f, 90.0f});
    piece->GetTransform()->SetLocalScale({4.0f, 4.0f, 4.0f});
    popup->pieceImage = Ui::AddImage(piece, nullptr);
    popup->pieceImage->SetPreserveAspect(true);
    popup->pieceImage->SetRaycastTarget(false);
    popup->pieceTransform = piece->GetRectTransform();

    // One group lets the name and both outcomes fade together. The block spans 20 to 480 units
    // above the panel's bottom, and the wheel's lower edge is at 620 + 170 - 280 = 510, so they
    // don't overlap.
    GameObject* post = Ui::Element("postRoulette", p, bottom, {0.0f, 250.0f}, {900.0f, 460.0f});
    popup->postRouletteCanvasGroup = Ui::AddGroup(post);
    Transform* q = post->GetTransform();
    popup->pieceNameText =
        Ui::AddText(Ui::Element("pieceNameText", q, top, {0.0f, -50.0f}, {860.0f, 100.0f}), "", 70.0f, gold);

    // This block and CanUpgradePieceObjects fill the same rectangle, so showing both at once would
    // draw their texts over each other. Each has its own root object so that it can be switched as
    // a whole.
    GameObject* maxed = Ui::Element("MaxedPieceObjects", q, centre, {0.0f, -40.0f}, {860.0f, 240.0f});
    Ui::AddText(Ui::Element("maxedText", maxed->GetTransform(), centre, {}, {860.0f, 120.0f}), "Best piece for now!",
                52.0f);
    popup->MaxedPieceObjects = maxed;

    GameObject* canUpgrade = Ui::Element("CanUpgradePieceObjects", q, centre, {0.0f, -40.0f}, {860.0f, 240.0f});
    Ui::AddText(Ui::Element("upgradeText", canUpgrade->GetTransform(), top, {0.0f, -30.0f}, {860.0f, 70.0f}),
                "Upgrade it one level?", 46.0f);
    popup->adButton = Ui::Button<Merge::MergeButton>("adButton", canUpgrade->GetTransform(), bottom, {0.0f, 70.0f},
                                                     {520.0f, 140.0f}, Picture("ui_button", 520, 140),
                                                     Color::FromRGBA32(60, 200, 90), "Watch ad: +1 level", 48.0f);
    FitCaption(popup->adButton, {36.0f, 36.0f}, 32.0f);
    popup->CanUpgradePieceObjects = canUpgrade;
    return popup;
}

}  // namespace Content
