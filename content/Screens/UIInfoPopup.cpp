/*
 * Builds the message box with an empty header and message, which have to be filled in before it is
 * shown.
 */
#include "content/Screens/UIInfoPopup.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIInfoPopup.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIInfoPopup* BuildUIInfoPopup(Transform* parent) {
    auto* popup = MakePopup<Merge::UIInfoPopup>("UIInfoPopup", parent, {900.0f, 700.0f});
    Engine::RectTransform* panel = popup->panelTransform;
    popup->headerText =
        Ui::AddText(Ui::Element("headerText", panel, top, {0.0f, -90.0f}, {820.0f, 120.0f}), "", 84.0f, gold);
    // The message has 300 units of height, with 30 free below the header and 40 above the button,
    // so longer texts need a taller panel.
    popup->infoText = Ui::AddText(Ui::Element("infoText", panel, centre, {0.0f, 20.0f}, {820.0f, 300.0f}), "", 54.0f);
    popup->okButton = Ui::Button<Merge::MergeButton>("okButton", panel, bottom, {0.0f, 110.0f}, {400.0f, 140.0f},
                                                     Picture("ui_button", 400, 140), buttonColor, "OK", 64.0f);
    return popup;
}

}  // namespace Content
