/*
 * Draws one shop slot from the shop's current state and handles its two ways of getting a piece,
 * paying or watching a rewarded ad. Init binds the slot number and Refresh redraws everything from
 * it, so Refresh has to run again whenever prices, balance or unlocks change. A purchase goes
 * straight to the shop, while the free route passes through the ad and ends in OnRewardAction,
 * which places the box on the board. Both buttons share a single press animation.
 */
#include "game/UI/ShopItem.h"

#include "game/Board.h"
#include "game/Game.h"
#include "game/Shop.h"
#include "game/ThirdParties/AdsController.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UIShop.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;

namespace {
// Both overloads ignore null, so a slot may be built without some of its widgets.
void SetShown(Engine::GameObject* element, bool shown) {
    if (element) element->SetActive(shown);
}
void SetShown(Engine::Component* element, bool shown) {
    if (element) element->GetGameObject()->SetActive(shown);
}
}  // namespace

void ShopItem::Awake() {
    if (freeButton) freeButton->OnClick.Subscribe([this] { OnFreeButtonClick(); });
    if (buyButton) buyButton->OnClick.Subscribe([this] { OnBuyButtonClick(); });
}

void ShopItem::Init(int i) {
    slot = i;
    Refresh();
}

void ShopItem::Refresh() {
    Merge::Shop& shop = Game::Shop();
    const UIShop* screen = Game::UIShop();
    const Engine::Color normal = screen ? screen->BuyButtonNormalColor() : Engine::Color{};
    const Engine::Color locked = screen ? screen->BuyButtonLockedColor() : Engine::Color{};
    // Set before the lock check, so a locked slot gets its price text as well.
    if (priceText) priceText->SetText("<sprite=0>" + UIBoard::FormatMoney(shop.GetCurrentPrice(slot)));

    // A locked slot hides its piece behind a placeholder and returns here; nothing below may run
    // for it, or the real picture and name would show.
    if (!shop.IsUnlocked(slot)) {
        SetShown(freeButton, false);
        if (pieceImage) pieceImage->SetSprite(Game::Sprites().ShopUnknownPiece());
        if (titleText) titleText->SetText("?");
        SetShown(unlockedGroup, false);
        SetShown(lockedGroup, true);
        if (buyButtonImage) buyButtonImage->SetColor(locked);
        if (priceText) priceText->SetColor(MergeButton::CaptionInkOn(locked));
        SetShown(newBannerObject, false);
        return;
    }
    // The free offer sits two levels below the highest unlocked one and goes away once that slot
    // was given. With level 7 unlocked, slot 5 offers it; after the reward records 5, the next
    // offer comes on slot 6 when level 8 unlocks.
    SetShown(freeButton, slot == shop.HighestPieceUnlocked() - 2 && Game::HighestFreeShopPiece() != slot);
    const auto& pieces = Game::Sprites().Pieces();
    // The sign is tested before the cast, since a negative slot would turn into a huge index.
    // Outside the list the old picture and title stay.
    if (slot >= 0 && static_cast<size_t>(slot) < pieces.size()) {
        if (pieceImage) pieceImage->SetSprite(pieces[static_cast<size_t>(slot)].Sprite);
        if (titleText) titleText->SetText(pieces[static_cast<size_t>(slot)].Name);
    }
    SetShown(unlockedGroup, true);
    SetShown(lockedGroup, false);
    const bool canPay = shop.CanPayCurrentPrice(slot);
    SetShown(cantBuyObject, !canPay);
    SetShown(buyTextObject, canPay);
    if (buyButtonImage) buyButtonImage->SetColor(canPay ? normal : locked);
    if (priceText) priceText->SetColor(MergeButton::CaptionInkOn(canPay ? normal : locked));
    SetShown(newBannerObject, shop.IsNew(slot));
}

void ShopItem::OnBuyButtonClick() {
    Merge::Shop& shop = Game::Shop();
    // The button stays pressable when the slot is locked or too dear, so the purchase is refused
    // here with a sound.
    if (!shop.IsUnlocked(slot) || !shop.CanPayCurrentPrice(slot)) {
        AudioManager::PlaySFX(Game::Sounds().TapBoxFull());
        return;
    }
    shop.Buy(slot);
    AnimateButton(buyButton);
    AudioManager::PlaySFX(Game::Sounds().ClickButton());
}

void ShopItem::OnFreeButtonClick() {
    if (!Game::Shop().IsUnlocked(slot)) return;
    // Asked before the ad starts, so that nobody watches one with no room for the reward.
    if (Game::Board()->TilesFull()) {
        Game::UIInfoPopup()->Show("Sorry!", "Not enough space");
    } else {
        Game::Ads().ShowRewarded(Game::ThirdpartiesConfig().Ads().Rewarded(RewardedZone::Shop),
                                 [this] { OnRewardAction(); });
    }
    AnimateButton(freeButton);
    AudioManager::PlaySFX(Game::Sounds().ClickButton());
}

void ShopItem::OnRewardAction() {
    // Asked again because the board may have filled up while the ad ran. Returning here leaves the
    // slot unrecorded, so the free offer remains.
    if (Game::Board()->TilesFull()) {
        Game::UIInfoPopup()->Show("Sorry!", "Not enough space");
        return;
    }
    Game::Board()->SpawnShopBoxInRandomEmptyTile(true, static_cast<int16_t>(slot));
    // The player may have closed the shop while the ad was on its way; it is not closed twice.
    if (Game::UIShop()->IsOpen()) Game::UIShop()->Hide();
    Game::UIInfoPopup()->Show("Great!", "You got a free egg!");
    Game::SetHighestFreeShopPiece(slot);
}

// One handle serves both buttons, so pressing either first finishes the animation still running on
// the other.
void ShopItem::AnimateButton(MergeButton* button) {
    // The completion action clears the handle, so work on a copy.
    if (auto running = tween) running->Kill(true);
    if (!button) return;
    tween = Ostrel::Tweening::OstrelTween::TweenScale(button->GetGameObject(), 0.9f, 0.15f)
                ->SetEasing(Game::AnimationCurves().ButtonClicked())
                ->OnComplete([this] { tween = nullptr; });
}

}  // namespace Ostrel::Games::Merge
