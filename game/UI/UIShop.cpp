#include "game/UI/UIShop.h"

#include <string>

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "game/Shop.h"
#include "game/ThirdParties/AdsController.h"
#include "game/UI/MergeButton.h"
#include "game/UI/ShopItem.h"

namespace Ostrel::Games::Merge {

void UIShop::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    // Active until its Start has made the rows, so the main scene's first frame would draw (and rasterise) it;
    // transparent, as a closed popup is, it costs that frame nothing. Show fades it in from there.
    if (canvasGroup) canvasGroup->SetAlpha(0.0f);
}

void UIShop::Start() {
    for (int i = 0; i < SlotCount; ++i) {
        ShopItem* item = slotTemplate.Instantiate(content);
        // A failed instantiation leaves its entry null, which Refresh skips.
        if (!item) continue;
        // Named after its piece level, so that the slots can be found by name (console, tests).
        item->GetGameObject()->SetName("ShopItem_" + std::to_string(i + FirstLevel));
        slots[static_cast<size_t>(i)] = item;
        item->Init(i + FirstLevel);
    }
    // Hidden only now, not in Awake, so that the screen is still active while Start builds the
    // slots.
    GetGameObject()->SetActive(false);
}

void UIShop::Show() {
    MergePanel::Show();
    Refresh();
}

void UIShop::Refresh() {
    for (ShopItem* item : slots)
        if (item) item->Refresh();
}

void UIShop::OnShowSequenceComplete() {
    MergePanel::OnShowSequenceComplete();
    Game::Ads().ShowInterstitial();
}

void UIShop::OnHideSequenceComplete() {
    MergePanel::OnHideSequenceComplete();
    Game::Shop().RefreshHighestSeenPiece();
}

void UIShop::OnCloseButtonClick() {
    Hide();
}

}  // namespace Ostrel::Games::Merge
