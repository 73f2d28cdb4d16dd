#include "content/Screens/UIShop.h"

#include "content/Screens/ScreenStyle.h"
#include "content/Screens/ShopItem.h"
#include "game/UI/UIShop.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIShop* BuildUIShop(Transform* parent) {
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* panel = nullptr;
    // No scrolling on this canvas: the panel holds all 34 slots at once.
    GameObject* root = PopupRoot("UIShop", parent, {1040.0f, 1660.0f}, group, panel);
    auto* screen = root->AddComponent<Merge::UIShop>();
    screen->canvasGroup = group;
    screen->panelTransform = panel;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -75.0f}, {700.0f, 110.0f}), "Shop", 84.0f, gold);
    screen->closeButton = CloseCross(panel);
    screen->content = Ui::Element("content", panel, top, {0.0f, -885.0f}, {1000.0f, 1470.0f})->GetRectTransform();
    screen->slotTemplate = {"ShopItem", BuildShopItem};
    screen->buyButtonNormalColor = buttonColor;
    screen->buyButtonLockedColor = Color::FromRGBA32(110, 104, 140);
    return screen;
}

}  // namespace Content
