/*
 * Each call builds the popup's object tree and stores in the component the parts that change
 * later. MakePopup supplies the component and its panel. Fixed captions are written here, while
 * the two amounts start as empty texts reached through the popup's fields. No earnings are read
 * here and no button is given an action.
 */
#include "content/Screens/UIOfflineEarnings.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIOfflineEarnings.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIOfflineEarnings* BuildUIOfflineEarnings(Transform* parent) {
    auto* popup = MakePopup<Merge::UIOfflineEarnings>("UIOfflineEarnings", parent, {900.0f, 900.0f});
    Engine::RectTransform* panel = popup->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -100.0f}, {820.0f, 120.0f}), "Welcome back!", 80.0f, gold);
    Ui::AddText(Ui::Element("caption", panel, top, {0.0f, -240.0f}, {820.0f, 120.0f}), "While you were away you earned",
                46.0f);
    popup->offlineEarningsText = Ui::AddText(
        Ui::Element("offlineEarningsText", panel, centre, {0.0f, 60.0f}, {820.0f, 140.0f}), "", 110.0f, gold);
    // Spans 60 to 200 units above the panel's bottom, plus a touch margin of 5 as 140 is under
    // MinTouchSize. The ad button starts at 230, so their touch areas stay apart.
    popup->closeButton = Ui::Button<Merge::MergeButton>("closeButton", panel, bottom, {0.0f, 130.0f}, {420.0f, 140.0f},
                                                        Picture("ui_button", 420, 140), buttonColor, "Collect", 60.0f);
    // The doubling offer: twice the amount for a rewarded ad.
    const Color adColor = Color::FromRGBA32(60, 200, 90);
    // No caption is passed, so Button adds no label; the two texts below take its place and must
    // ask for the tint's ink themselves.
    popup->adButton = Ui::Button<Merge::MergeButton>("adButton", panel, bottom, {0.0f, 310.0f}, {480.0f, 160.0f},
                                                     Picture("ui_button", 480, 160), adColor);
    Ui::AddText(Ui::Element("caption", popup->adButton->GetTransform(), top, {0.0f, -36.0f}, {440.0f, 50.0f}),
                "Watch an ad for", 34.0f, Ui::CaptionInk(adColor));
    popup->doubleOfflineEarningsText =
        Ui::AddText(Ui::Element("doubleOfflineEarningsText", popup->adButton->GetTransform(), bottom, {0.0f, 52.0f},
                                {440.0f, 80.0f}),
                    "", 60.0f, Ui::CaptionInk(adColor));
    return popup;
}

}  // namespace Content
