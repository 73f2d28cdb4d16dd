/*
 * Builds the rating popup: a question, a row of stars and two buttons side by side. Only the
 * buttons go to the component.
 */
#include "content/Screens/UIRateUsPopup.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIRateUsPopup.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIRateUsPopup* BuildUIRateUsPopup(Transform* parent) {
    auto* popup = MakePopup<Merge::UIRateUsPopup>("UIRateUsPopup", parent, {900.0f, 800.0f});
    Engine::RectTransform* panel = popup->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -90.0f}, {820.0f, 110.0f}), "Enjoying the game?", 72.0f, gold);
    Ui::AddText(Ui::Element("info", panel, top, {0.0f, -220.0f}, {820.0f, 120.0f}),
                "Tell us with a rating in the store!", 50.0f);
    // The stars are 120 units apart and centred: k = 0 stands at -240, k = 2 at 0 and k = 4 at
    // 240. They are decoration and take no touches, so a tap on a star chooses nothing.
    for (int k = 0; k < 5; ++k)
        Ui::AddImage(Ui::Element("star_" + std::to_string(k), panel, centre,
                                 {-240.0f + 120.0f * static_cast<float>(k), 20.0f}, {100.0f, 100.0f}),
                     Picture("star_on", 64, 64))
            ->SetRaycastTarget(false);
    // The two buttons stand 200 units either side of the middle and are 340 wide, which leaves 60
    // between them.
    popup->closeButton = Ui::Button<Merge::MergeButton>("closeButton", panel, bottom, {-200.0f, 120.0f},
                                                        {340.0f, 140.0f}, Picture("ui_button", 340, 140),
                                                        Color::FromRGBA32(110, 104, 140), "Later", 60.0f);
    popup->okButton = Ui::Button<Merge::MergeButton>("okButton", panel, bottom, {200.0f, 120.0f}, {340.0f, 140.0f},
                                                     Picture("ui_button", 340, 140), buttonColor, "Rate", 60.0f);
    return popup;
}

}  // namespace Content
