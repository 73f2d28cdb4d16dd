/*
 * Builds the shop popup with its title, close cross and an empty content area, and stores in the
 * screen what it needs to fill that area itself: the slot recipe and the two buy-button colours.
 */
#include "content/Screens/UIShop.h"

#include "content/Screens/ScreenStyle.h"
#include "content/Screens/ShopItem.h"
#include "game/UI/UIShop.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIShop* BuildUIShop(Transform* parent) {
    // No scrolling on this canvas: the panel holds all 34 slots at once.
    auto* screen = MakePopup<Merge::UIShop>("UIShop", parent, {1040.0f, 1660.0f});
    Engine::RectTransform* panel = screen->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -75.0f}, {700.0f, 110.0f}), "Shop", 84.0f, gold);
    screen->closeButton = CloseCross(panel);
    screen->content = Ui::Element("content", panel, top, {0.0f, -885.0f}, {1000.0f, 1470.0f})->GetRectTransform();
    // Only the recipe is stored; no slot is built in this function.
    screen->slotTemplate = {"ShopItem", BuildShopItem};
    screen->buyButtonNormalColor = buttonColor;
    screen->buyButtonLockedColor = Color::FromRGBA32(110, 104, 140);
    return screen;
}

}  // namespace Content
