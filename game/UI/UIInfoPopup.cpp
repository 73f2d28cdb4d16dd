/*
 * Fills the shared message box, opens it with the base panel's animation and closes it on OK.
 */
#include "game/UI/UIInfoPopup.h"

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "game/TutorialController.h"
#include "game/UI/MergeButton.h"

namespace Ostrel::Games::Merge {

void UIInfoPopup::Awake() {
    if (okButton) okButton->OnClick.Subscribe([this] { OnOkButtonClick(); });
    GetGameObject()->SetActive(false);
}

void UIInfoPopup::Show(const std::string& header, const std::string& info) {
    // The base call sets the alpha to 0 first, so the texts change while the box is invisible,
    // even when it replaces a message still open.
    MergePanel::Show();
    if (headerText) headerText->SetText(header);
    if (infoText) infoText->SetText(info);
}

void UIInfoPopup::OnOkButtonClick() {
    // The tutorial hears of every OK, whichever message was showing.
    Game::Tutorial().OnInfoPopupOkButtonClick();
    Hide();
}

}  // namespace Ostrel::Games::Merge
