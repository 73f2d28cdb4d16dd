#include "game/UI/UIOfflineEarnings.h"

#include "engine/Core/GameObject.h"
#include "game/Economy.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"

namespace Ostrel::Games::Merge {

void UIOfflineEarnings::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    GetGameObject()->SetActive(false);
}

void UIOfflineEarnings::Show(float offlineEarnings) {
    MergePanel::Show();
    PendingOfflineEarnings += offlineEarnings;
    if (offlineEarningsText) offlineEarningsText->SetText(UIBoard::FormatMoney(offlineEarnings));
    if (doubleOfflineEarningsText) doubleOfflineEarningsText->SetText(UIBoard::FormatMoney(offlineEarnings * 2.0f));
}

void UIOfflineEarnings::Hide() {
    MergePanel::Hide();
    PendingOfflineEarnings = 0.0f;
}

void UIOfflineEarnings::OnCloseButtonClick() {
    if (PendingOfflineEarnings > 0.0f) Game::Economy().AddCoins(PendingOfflineEarnings);
    Hide();
}

void UIOfflineEarnings::OnRewardAction() {
    const float doubled = PendingOfflineEarnings * 2.0f;
    Game::Economy().AddCoins(doubled);
    Game::UIInfoPopup()->Show("Great!", "You earned\n<size=100><color=#FFFF39>" + UIBoard::FormatMoney(doubled));
    Hide();
}

}  // namespace Ostrel::Games::Merge
