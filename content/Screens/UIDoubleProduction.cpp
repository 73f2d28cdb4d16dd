/*
 * Lays out the production boost popup: a heading, an icon, a progress bar with the time left on
 * it, and the button that offers an ad. MakePopup supplies the frame and binds the group and the
 * panel; the rest is placed on that panel, and the parts that change are stored in the popup. The
 * time and the fill set here are only starting values.
 */
#include "content/Screens/UIDoubleProduction.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIDoubleProduction.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIDoubleProduction* BuildUIDoubleProduction(Transform* parent) {
    auto* popup = MakePopup<Merge::UIDoubleProduction>("UIDoubleProduction", parent, {900.0f, 1000.0f});
    Engine::RectTransform* panel = popup->panelTransform;
    // Moved 40 units left of the middle to clear the close cross: the title ends at 760 of the
    // panel's 900 units and the cross begins at 770.
    Ui::AddText(Ui::Element("title", panel, top, {-40.0f, -100.0f}, {700.0f, 120.0f}), "Double Production", 62.0f,
                gold);
    popup->closeButton = CloseCross(panel);
    Ui::AddImage(Ui::Element("icon", panel, top, {0.0f, -300.0f}, {220.0f, 220.0f}), Picture("icon_boost", 220, 220))
        ->SetRaycastTarget(false);
    Ui::AddText(Ui::Element("caption", panel, top, {0.0f, -460.0f}, {820.0f, 80.0f}), "Every coin counts twice", 46.0f);

    GameObject* bar = Ui::Element("bar", panel, centre, {0.0f, -60.0f}, {760.0f, 90.0f});
    Ui::AddImage(bar, nullptr, Color{0.0f, 0.0f, 0.0f, 0.5f})->SetRaycastTarget(false);
    popup->barImage =
        Ui::AddImage(Ui::Stretched("barImage", bar->GetTransform()), nullptr, Color::FromRGBA32(40, 200, 60));
    popup->barImage->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    popup->barImage->SetRaycastTarget(false);
    // Starts the bar empty, in step with the 00:00:00 below.
    popup->barImage->SetFillAmount(0.0f);
    // Added after the fill so that the time is drawn over it.
    popup->timeLeftText = Ui::AddText(Ui::Stretched("timeLeftText", bar->GetTransform()), "00:00:00", 62.0f);
    Ui::AddText(Ui::Element("maxText", panel, centre, {0.0f, -150.0f}, {760.0f, 60.0f}), "Up to 3 hours", 38.0f,
                Color{1.0f, 1.0f, 1.0f, 0.7f});

    popup->adButton = Ui::Button<Merge::MergeButton>("adButton", panel, bottom, {0.0f, 150.0f}, {560.0f, 160.0f},
                                                     Picture("ui_button", 560, 160), Color::FromRGBA32(60, 200, 90),
                                                     "Watch ad: +1 hour", 50.0f);
    // Leaves the caption a box of 488 x 80 inside the 560 x 160 button and lets the text shrink
    // from 50 to 34 to fit.
    FitCaption(popup->adButton, {36.0f, 40.0f}, 34.0f);
    return popup;
}

}  // namespace Content
