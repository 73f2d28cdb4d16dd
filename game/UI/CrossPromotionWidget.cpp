#include "game/UI/CrossPromotionWidget.h"

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "game/ThirdParties/CrossPromotionController.h"

namespace Ostrel::Games::Merge {

namespace {
// Letters of the Latin alphabet only: other scripts keep their bytes as they are.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
}  // namespace

void CrossPromotionWidget::Awake() {
    // A token of 0 means not subscribed, so a repeated Awake adds no second handler.
    if (button && !clickSubscription) {
        clickSubscription = button->OnClick.Subscribe([this] { OnClick(); });
        subscribedButton = button;
    }
}

void CrossPromotionWidget::OnEnable() {
    const CrossPromotionInfo& info = CrossPromotionController::CrossPromo();
    if (image) image->SetSprite(info.imageTexture ? info.imageTexture : placeholderSprite);
    if (nameText) nameText->SetText(Upper(info.gameName));
    // A platform with no store page it can open gets no button that would open nothing.
    if (button) button->GetGameObject()->SetActive(!StorePage().empty());
}

std::string CrossPromotionWidget::StorePage() {
    if (!Game::Instance()) return CrossPromotionController::CrossPromo().URL();
    return Game::ThirdpartiesConfig().StorePage(CrossPromotionController::CrossPromo().gameID);
}

void CrossPromotionWidget::OnDestroy() {
    // The handler captures this widget, so it must be removed from a button that outlives it.
    if (subscribedButton && clickSubscription) subscribedButton->OnClick.Unsubscribe(clickSubscription);
    clickSubscription = 0;
}

void CrossPromotionWidget::OnClick() {
    if (const std::string page = StorePage(); !page.empty()) Engine::Application::OpenURL(page);
}

}  // namespace Ostrel::Games::Merge
