/*
 * Connects one button to hiding the panel and the other to the store's review flow, with the store
 * page as the way out when that flow reports an error.
 */
#include "game/UI/UIRateUsPopup.h"

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UISettings.h"
#include "thirdparties/ThirdPartyReviewManager.h"

namespace Ostrel::Games::Merge {

void UIRateUsPopup::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    if (okButton) okButton->OnClick.Subscribe([this] { OnOkButtonClick(); });
    GetGameObject()->SetActive(false);
}

void UIRateUsPopup::Show() {
    MergePanel::Show();
}

void UIRateUsPopup::OnHideSequenceComplete() {
    MergePanel::OnHideSequenceComplete();
}

void UIRateUsPopup::OnCloseButtonClick() {
    Hide();
}

void UIRateUsPopup::OnOkButtonClick() {
    Ostrel::ThirdParties::ThirdPartyReviewManager::Instance()->RequestReviewFlow(
        &UIRateUsPopup::OnRateUsReviewFlowError);
    // The flow runs on the review manager; the popup does not wait for it.
    Hide();
}

// Being static, it needs no popup, so the error may arrive after the popup has gone. An empty
// store page means nothing is opened.
void UIRateUsPopup::OnRateUsReviewFlowError() {
    if (const std::string page = UISettings::StorePage(); !page.empty()) Engine::Application::OpenURL(page);
}

}  // namespace Ostrel::Games::Merge
