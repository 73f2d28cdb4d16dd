/*
 * Builds the achievements popup: a titled panel with a close cross, an empty area for the rows,
 * and the two colours for the reward buttons. The rows are not made here.
 */
#include "content/Screens/UIAchievements.h"

#include "content/Screens/AchievementItem.h"
#include "content/Screens/ScreenStyle.h"
#include "game/UI/UIAchievements.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIAchievements* BuildUIAchievements(Transform* parent) {
    auto* screen = MakePopup<Merge::UIAchievements>("UIAchievements", parent, {1000.0f, 1660.0f});
    Engine::RectTransform* panel = screen->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -75.0f}, {700.0f, 110.0f}), "Achievements", 80.0f, gold);
    screen->closeButton = CloseCross(panel);
    screen->content = Ui::Element("content", panel, top, {0.0f, -890.0f}, {960.0f, 1480.0f})->GetRectTransform();
    // Stores the build function itself without calling it, so rows can be made from it later.
    screen->slotTemplate = {"AchievementItem", BuildAchievementItem};
    screen->rewardButtonNormalColor = Color::FromRGBA32(60, 200, 90);
    screen->rewardButtonLockedColor = Color::FromRGBA32(110, 104, 140);
    return screen;
}

}  // namespace Content
