/*
 * Shows the time left on the production boost and extends it after a rewarded ad. The boost's end
 * date in the game's shared data is the single source: Refresh caps it and draws the clock and bar
 * from it, and OnRewardAction moves it. An ad request changes nothing by itself; the time is added
 * only when the reward callback runs, and the next Update then shows it.
 */
#include "game/UI/UIDoubleProduction.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/Culture.h"
#include "game/Game.h"
#include "game/ThirdParties/AdsController.h"
#include "game/UI/MergeButton.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

void UIDoubleProduction::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    if (adButton) adButton->OnClick.Subscribe([this] { OnAdButtonClick(); });
    // Starts closed; Awake has already made the subscriptions, so they are in place when Show
    // first opens it.
    GetGameObject()->SetActive(false);
}

// Only runs while the popup is active, that is while it is shown.
void UIDoubleProduction::Update() {
    Refresh();
}

int64_t UIDoubleProduction::ExtendedEndDate(int64_t endDate, int64_t now) {
    constexpr double ticksPerSecond = static_cast<double>(Engine::Clock::TicksPerSecond);
    const double perAd = Game::EconomyDefs().boost.adHours * 3600.0;
    const double most = Game::EconomyDefs().boost.maxHours * 3600.0;
    if (now < endDate) {
        const double remaining = static_cast<double>(endDate - now) / ticksPerSecond;
        // With 1 hour per ad and a limit of 3, a boost with 2.5 hours left gains min(0.5, 1), half
        // an hour. If more than the limit is left, the result is negative and pulls the end back
        // to the limit.
        const double added = std::min(most - remaining, perAd);
        return endDate + static_cast<int64_t>(std::llround(added * ticksPerSecond));
    }
    // An expired boost and one never bought (0) both end up here: the old end is ignored and the
    // time counts from now.
    return now + static_cast<int64_t>(perAd * ticksPerSecond);
}

void UIDoubleProduction::Refresh() {
    DoubleProductionData& boost = Game::DoubleProduction();
    const int64_t now = Engine::Clock::UtcNow();
    // More than three hours left only after the clock went back: it counts as three hours, as everywhere.
    boost.EndDate = boost.EffectiveEndDate(now);
    const int64_t endDate = boost.EndDate;
    const int64_t remaining = Engine::Clock::ToLocalTicks(endDate) - Engine::Clock::ToLocalTicks(now);
    const bool running = endDate > 0 && remaining > 0;
    // The text changes once a second; formatting it only then keeps the frames free of allocations.
    const int64_t wholeSeconds = running ? remaining / Engine::Clock::TicksPerSecond : -1;
    // shownSeconds starts at -2, which matches neither a real time nor the -1 for no boost, so the
    // first call always writes the text.
    if (timeLeftText && wholeSeconds != shownSeconds) {
        timeLeftText->SetText(running ? Engine::Culture::FormatTimeSpanTicks(remaining, "hh\\:mm\\:ss") : "00:00:00");
        shownSeconds = wholeSeconds;
    }
    if (barImage) {
        const double seconds = static_cast<double>(remaining) / static_cast<double>(Engine::Clock::TicksPerSecond);
        // The bar is full at the longest boost allowed: 1.5 hours left of 3 fills half of it.
        barImage->SetFillAmount(running ? static_cast<float>(seconds) /
                                              static_cast<float>(Game::EconomyDefs().boost.maxHours * 3600.0)
                                        : 0.0f);
    }
}

void UIDoubleProduction::Show() {
    MergePanel::Show();
    Refresh();
}

void UIDoubleProduction::OnCloseButtonClick() {
    Hide();
}

void UIDoubleProduction::OnAdButtonClick() {
    // The completion action clears adButtonTween, so this copy keeps the tween alive until Kill
    // returns.
    if (auto running = adButtonTween) running->Kill(true);
    if (adButton) {
        adButtonTween = Ostrel::Tweening::OstrelTween::TweenScale(adButton->GetGameObject(), 0.9f, 0.15f)
                            ->SetEasing(Game::AnimationCurves().ButtonClicked())
                            ->OnComplete([this] { adButtonTween = nullptr; });
    }
    Game::Ads().ShowRewarded(Game::ThirdpartiesConfig().Ads().Rewarded(RewardedZone::DoubleProduction),
                             [this] { OnRewardAction(); });
}

void UIDoubleProduction::OnRewardAction() {
    DoubleProductionData& boost = Game::DoubleProduction();
    // The clock is read when the reward arrives, so the time spent watching the ad is not taken
    // from a new boost.
    boost.EndDate = ExtendedEndDate(boost.EndDate, Engine::Clock::UtcNow());
}

}  // namespace Ostrel::Games::Merge
