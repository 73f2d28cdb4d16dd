/*
 * Builds one shop slot and binds its changing parts to the slot's component. The position comes
 * from the number of children the parent already has, so slots are laid out simply by building
 * them one after another. The alternative states, locked or unlocked and affordable or not, are
 * all created here on top of each other and none is hidden, so the component has to choose which
 * one shows.
 */
#include "content/Screens/ShopItem.h"

#include "content/GameContent.h"
#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/ShopItem.h"

namespace Content {

using namespace ScreenStyle;

// A shop slot; the template lays the slots out in a 5-wide grid, in the order they are made.
Merge::ShopItem* BuildShopItem(Transform* parent) {
    constexpr int columns = 5;
    constexpr Vector2 cell{200.0f, 210.0f};
    // Must be read before the slot is added, or the slot would count itself. Every child of the
    // parent counts, so anything else placed under it shifts the grid. Without a parent the slot
    // takes the first cell.
    const int i = parent ? parent->ChildCount() : 0;
    // The centre of the cell, with rows going down from the top left corner. Slot 7 is in column 2
    // of row 1, so it stands at 200 * 2.5 = 500 and -210 * 1.5 = -315.
    const Vector2 at{cell.x * (static_cast<float>(i % columns) + 0.5f),
                     -cell.y * (static_cast<float>(i / columns) + 0.5f)};
    // Eight units smaller than the cell in both directions, which is the gap between neighbouring
    // slots.
    GameObject* root = Ui::Element("ShopItem", parent, {0.0f, 1.0f}, at, {192.0f, 202.0f});
    Ui::AddImage(root, Picture("ui_slot", 192, 202), Color::FromRGBA32(70, 58, 140));
    Transform* r = root->GetTransform();
    auto* item = root->AddComponent<Merge::ShopItem>();

    item->titleText = Ui::AddText(Ui::Element("titleText", r, top, {0.0f, -20.0f}, {184.0f, 32.0f}), "", 26.0f);
    item->pieceImage = Ui::AddImage(Ui::Element("pieceImage", r, centre, {0.0f, 20.0f}, {84.0f, 84.0f}), nullptr);
    item->pieceImage->SetPreserveAspect(true);
    item->pieceImage->SetRaycastTarget(false);

    GameObject* banner = Ui::Element("newBannerObject", r, {0.0f, 1.0f}, {38.0f, -58.0f}, {66.0f, 30.0f});
    Ui::AddImage(banner, Picture("ui_ribbon", 66, 30), Color::FromRGBA32(230, 50, 70))->SetRaycastTarget(false);
    // A child of the ribbon, so that switching the ribbon off hides the word too.
    Ui::AddText(Ui::Stretched("label", banner->GetTransform()), "NEW", 22.0f);
    item->newBannerObject = banner;

    item->freeButton =
        Ui::Button<Merge::MergeButton>("freeButton", r, {1.0f, 1.0f}, {-42.0f, -60.0f}, {76.0f, 44.0f},
                                       Picture("ui_button", 76, 44), Color::FromRGBA32(60, 200, 90), "FREE", 22.0f);
    // The slot plays its own sounds: a click for a purchase, the refusal sound for a refused one.
    item->freeButton->playOnPointerClickSound = false;

    // Made without a caption because the price and the state texts below take its place.
    item->buyButton = Ui::Button<Merge::MergeButton>("buyButton", r, bottom, {0.0f, 42.0f}, {180.0f, 74.0f},
                                                     Picture("ui_button", 180, 74), buttonColor);
    item->buyButton->playOnPointerClickSound = false;
    item->buyButtonImage = item->buyButton->GetComponent<Engine::Image>();
    Transform* b = item->buyButton->GetTransform();
    // Attached to the button itself and not to either group, so the price stays when the groups
    // are switched.
    item->priceText = Ui::AddText(Ui::Element("priceText", b, top, {0.0f, -20.0f}, {176.0f, 34.0f}), "", 28.0f);
    item->priceText->SetFitToBox(20.0f);
    item->priceText->SetSpriteAsset(0, GameContent::Get().sprites.coin);
    GameObject* unlocked = Ui::Stretched("unlockedGroup", b);
    item->unlockedGroup = unlocked;
    item->buyTextObject =
        Ui::Element("buyTextObject", unlocked->GetTransform(), bottom, {0.0f, 18.0f}, {176.0f, 34.0f});
    Ui::AddText(item->buyTextObject, "BUY", 26.0f, Ui::CaptionInk(buttonColor));
    // Shares its place with the BUY text; only one of the two may be active at a time.
    item->cantBuyObject =
        Ui::Element("cantBuyObject", unlocked->GetTransform(), bottom, {0.0f, 18.0f}, {176.0f, 30.0f});
    // Legible on a small phone: at half the reference size these are still 12 to 15 pixels tall.
    Ui::AddText(item->cantBuyObject, "NOT ENOUGH", 24.0f, Color::FromRGBA32(255, 200, 200))->SetFitToBox(20.0f);
    GameObject* locked = Ui::Stretched("lockedGroup", b);
    Ui::AddText(Ui::Element("label", locked->GetTransform(), bottom, {0.0f, 20.0f}, {164.0f, 34.0f}), "LOCKED", 30.0f,
                Color::FromRGBA32(210, 210, 220))
        ->SetFitToBox(22.0f);
    item->lockedGroup = locked;
    return item;
}

}  // namespace Content
