/*
 * Holds the offline earnings until the player chooses how to collect them. Closing pays the
 * pending amount and remembers it in collectedOfflineEarnings; a finished ad pays through
 * OnRewardAction, which tells from the two amounts whether the popup was closed first. Hide zeroes
 * the pending amount, so both paths must read it before they call Hide.
 */
#include "game/UI/UIOfflineEarnings.h"

#include "engine/Core/GameObject.h"
#include "game/Economy.h"
#include "game/Game.h"
#include "game/ThirdParties/AdsController.h"
#include "game/UI/Announcer.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

void UIOfflineEarnings::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    if (adButton) adButton->OnClick.Subscribe([this] { OnAdButtonClick(); });
    GetGameObject()->SetActive(false);
}

void UIOfflineEarnings::Show(float offlineEarnings) {
    MergePanel::Show();
    PendingOfflineEarnings += offlineEarnings;
    // Forgets what an earlier close paid, so that a late reward cannot pay it again once new
    // earnings are on show.
    collectedOfflineEarnings = 0.0f;
    if (offlineEarningsText) offlineEarningsText->SetText(UIBoard::FormatMoney(offlineEarnings));
    if (doubleOfflineEarningsText) doubleOfflineEarningsText->SetText(UIBoard::FormatMoney(offlineEarnings * 2.0f));
}

void UIOfflineEarnings::Hide() {
    MergePanel::Hide();
    PendingOfflineEarnings = 0.0f;
}

void UIOfflineEarnings::OnCloseButtonClick() {
    if (PendingOfflineEarnings > 0.0f) {
        Game::Economy().AddCoins(PendingOfflineEarnings);
        Announcer::CoinsCollected(PendingOfflineEarnings);
    }
    // Must come before Hide, which clears the pending amount. With 50 pending, closing pays 50 and
    // keeps 50 here; a late reward then pays 50 more and its message says 100.
    collectedOfflineEarnings = PendingOfflineEarnings;
    Game::MarkDirty();
    Hide();
}

void UIOfflineEarnings::OnAdButtonClick() {
    // The local copy keeps the tween alive during Kill, even if its completion handler clears
    // adButtonTween meanwhile.
    if (auto running = adButtonTween) running->Kill(true);
    if (adButton) {
        adButtonTween = Ostrel::Tweening::OstrelTween::TweenScale(adButton->GetGameObject(), 0.9f, 0.15f)
                            ->SetEasing(Game::AnimationCurves().ButtonClicked())
                            ->OnComplete([this] { adButtonTween = nullptr; });
    }
    Game::Ads().ShowRewarded(Game::ThirdpartiesConfig().Ads().Rewarded(RewardedZone::DoubleOffline),
                             [this] { OnRewardAction(); });
}

void UIOfflineEarnings::OnRewardAction() {
    if (PendingOfflineEarnings <= 0.0f && collectedOfflineEarnings > 0.0f) {
        // The popup was closed, and the plain amount paid, while the ad was on its way.
        const float collected = collectedOfflineEarnings;
        // Cleared before paying, so another reward call finds both amounts at zero and pays
        // nothing.
        collectedOfflineEarnings = 0.0f;
        Game::Economy().AddCoins(collected);
        Announcer::CoinsCollected(collected);
        Game::UIInfoPopup()->Show("Great!",
                                  "You earned\n<size=100><color=#FFFF39>" + UIBoard::FormatMoney(collected * 2.0f));
        return;
    }
    // With no closed payment to match, a reward counts only while the popup is open; Hide below
    // then clears the amount just paid.
    if (!IsOpen()) return;
    const float doubled = PendingOfflineEarnings * 2.0f;
    Game::Economy().AddCoins(doubled);
    Announcer::CoinsCollected(doubled);
    Game::UIInfoPopup()->Show("Great!", "You earned\n<size=100><color=#FFFF39>" + UIBoard::FormatMoney(doubled));
    Hide();
}

}  // namespace Ostrel::Games::Merge
