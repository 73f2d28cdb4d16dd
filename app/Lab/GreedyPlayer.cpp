/*
 * Chooses the simulated player's next move from one view of the game. Next calls Decide, which
 * goes down a fixed order of wishes and returns the first that applies: the consent form, a
 * running ad, open screens, then the board from ready boxes and merges down to the box button. No
 * plan is kept, so buying in the shop takes several calls, each judged on a fresh view. Between
 * calls only the generator, the ad patience records and the player's clock live on, and the clock
 * moves in Next alone.
 */
#include "app/Lab/GreedyPlayer.h"

#include "app/Lab/PlayerView.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/UI/UIShop.h"

namespace App::Lab {

namespace {
using Ostrel::Games::Merge::UIShop;
constexpr int MaxMergeLevel = Ostrel::Games::Merge::Piece::MaxLevel - 1;
}  // namespace

// The seed is widened to 64 bits before the shift, so no bit is lost and two different seeds start
// from different states. Seed 3, for example, mixes in 3 << 1 | 1 = 7.
GreedyPlayer::GreedyPlayer(AdPolicy policy, uint32_t seed)
    : ads(policy), state(0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) << 1 | 1u)) {}

double GreedyPlayer::Uniform() {
    // splitmix64: small, fast, and the same numbers everywhere.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits are as many as a double holds exactly; the largest result is 1 - 2^-53, so 1
    // itself never comes out.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double GreedyPlayer::Look() {
    // A draw of 0.5 gives 0.4 + 0.5 * 0.5 = 0.65 s. Each call uses up one draw, so an extra call
    // shifts all later pauses of the same seed.
    return LookLeast + (LookMost - LookLeast) * Uniform();
}

double GreedyPlayer::TapPause() {
    return TapLeast + (TapMost - TapLeast) * Uniform();
}

// Coins in hand play no part here: the callers compare them with the price, so the player saves up
// for the best slot instead of taking a cheaper one. A price of 100 at 2 coins per second (50 s)
// beats 300 at 5 (60 s); on a tie the lower level stays.
int GreedyPlayer::BestPayback(const PlayerView& view) {
    int best = 0;
    double bestSeconds = 0.0;
    for (int level = UIShop::FirstLevel; level <= UIShop::LastLevel; ++level) {
        // The economy in force, tuned or not.
        const float perSecond =
            Ostrel::Games::Merge::Game::EconomyDefs().pieces.coinsPerSecond[static_cast<size_t>(level)];
        if (!view.onSale[level] || perSecond <= 0.0f) continue;
        const double seconds = static_cast<double>(view.price[level]) / perSecond;
        if (best == 0 || seconds < bestSeconds) {
            best = level;
            bestSeconds = seconds;
        }
    }
    return best;
}

// One pass suffices: first holds the earliest tile of each level, and once a pair is found only
// lower levels are looked at. Levels 3, 1, 3, 1 on tiles 0 to 3 give tile 2 onto 0, then the
// better tile 3 onto 1. Without a pair, from and to are left as they were.
bool GreedyPlayer::LowestPair(const PlayerView& view, int& from, int& to) {
    std::array<int, PlayerView::Levels> first{};
    first.fill(-1);
    int bestLevel = MaxMergeLevel + 1;
    for (int i = 0; i < PlayerView::Tiles; ++i) {
        if (!view.shown[i] || !view.IsPiece(i)) continue;
        const int level = view.tiles[i];
        if (level > MaxMergeLevel || level >= bestLevel) continue;
        if (first[level] < 0) {
            first[level] = i;
        } else {
            bestLevel = level;
            to = first[level];
            from = i;
        }
    }
    return bestLevel <= MaxMergeLevel;
}

bool GreedyPlayer::AdPatient(const std::string& path) const {
    const auto found = retryAt.find(path);
    return found == retryAt.end() || clock >= found->second;
}

// A call that gets past the first check counts as a press, so callers put it last in their
// conditions. Calls one to three on the same button return true; the fourth rests the button for
// 300 s and returns false, and the caller falls through to the plain choice.
bool GreedyPlayer::TryAd(const PlayerView& view, const std::string& path) {
    if (!view.CanTouch(path) || !AdPatient(path)) return false;
    if (path != lastAdButton) {
        lastAdButton = path;
        adPresses = 0;
    }
    if (++adPresses <= AdPatience) return true;
    retryAt[path] = clock + AdRetryAfter;
    lastAdButton.clear();
    return false;
}

PlayerAction GreedyPlayer::HandleScreens(const PlayerView& view) {
    const bool someAds = ads != AdPolicy::None;
    const bool allAds = ads == AdPolicy::All;
    auto press = [&](const char* path) { return view.CanTouch(path); };

    if (view.IsOpen("UIOfflineEarnings")) {
        if (someAds && view.offlineEarnings > 0.0f && TryAd(view, "UIOfflineEarnings/adButton"))
            return PlayerAction::Press("UIOfflineEarnings/adButton", Look());
        if (press("UIOfflineEarnings/closeButton")) return PlayerAction::Press("UIOfflineEarnings/closeButton", Look());
    }
    if (view.IsOpen("UISurpriseBox")) {
        if (allAds && view.surpriseCanUpgrade && TryAd(view, "UISurpriseBox/adButton"))
            return PlayerAction::Press("UISurpriseBox/adButton", Look());
        if (press("UISurpriseBox/closeButton")) return PlayerAction::Press("UISurpriseBox/closeButton", Look());
    }
    if (view.IsOpen("UIDoubleProduction")) {
        if (allAds && view.boostSecondsLeft < BoostTopUpBelow && TryAd(view, "UIDoubleProduction/adButton"))
            return PlayerAction::Press("UIDoubleProduction/adButton", Look());
        if (press("UIDoubleProduction/closeButton"))
            return PlayerAction::Press("UIDoubleProduction/closeButton", Look());
    }
    for (const char* ok : {"UINewPiece/okButton", "UIInfoPopup/okButton", "UIRateUsPopup/closeButton"})
        if (press(ok)) return PlayerAction::Press(ok, Look());

    if (view.IsOpen("UIShop")) {
        const int best = BestPayback(view);
        if (best > 0 && view.coins >= view.price[best] && view.FreeTiles() > 0 &&
            press(PlayerView::BuyButton(best).c_str()))
            return PlayerAction::Press(PlayerView::BuyButton(best), Look());
        if (someAds && view.freeEggLevel > 0 && view.FreeTiles() > 0 &&
            TryAd(view, PlayerView::FreeButton(view.freeEggLevel)))
            return PlayerAction::Press(PlayerView::FreeButton(view.freeEggLevel), Look());
        if (press("UIShop/closeButton")) return PlayerAction::Press("UIShop/closeButton", Look());
    }
    if (view.IsOpen("UIAchievements")) {
        for (int i = 0; i < PlayerView::Achievements; ++i)
            if (view.claimable[i] && press(PlayerView::RewardButton(i).c_str()))
                return PlayerAction::Press(PlayerView::RewardButton(i), Look());
        if (press("UIAchievements/closeButton")) return PlayerAction::Press("UIAchievements/closeButton", Look());
    }
    // A screen is up but none of its buttons answers yet (it is still opening): look again soon.
    for (const std::string& screen : view.openScreens)
        if (screen != "UITextBanner" && screen != "UIDebug") return PlayerAction::Waiting(Glance);
    // A wait of zero seconds is the sign for "no screen in the way"; Decide goes on to the board
    // only on that, so real waits from here must be longer than zero.
    return PlayerAction::Waiting(0.0);
}

PlayerAction GreedyPlayer::Next(const PlayerView& view) {
    PlayerAction action = Decide(view);
    // Moved after the decision, so the retry times set in TryAd count from the moment before this
    // action's pause.
    clock += action.pause;
    return action;
}

PlayerAction GreedyPlayer::Decide(const PlayerView& view) {
    if (view.consentForm && view.CanTouch(PlayerView::ConsentAcceptButton))
        return PlayerAction::Press(PlayerView::ConsentAcceptButton, Look());
    if (view.adShowing) {
        // The ad came: patience starts afresh for the next one. A rewarded ad is watched to its end.
        lastAdButton.clear();
        if (view.adWatched && view.CanTouch(PlayerView::AdCloseButton))
            return PlayerAction::Press(PlayerView::AdCloseButton, Look());
        return PlayerAction::Watch(Glance);
    }
    if (PlayerAction screen = HandleScreens(view); screen.kind != PlayerAction::Kind::Wait || screen.pause > 0.0)
        return screen;

    // Boxes come before merges.
    for (int i = 0; i < PlayerView::Tiles; ++i)
        if (view.shown[i] && view.boxReady[i]) return PlayerAction::Tap(i, Look());
    int from = -1, to = -1;
    if (LowestPair(view, from, to)) return PlayerAction::Drag(from, to, Look());

    bool claim = false;
    for (bool c : view.claimable) claim = claim || c;
    if (claim && view.CanTouch("UIBoard/achievementsButton"))
        return PlayerAction::Press("UIBoard/achievementsButton", Look());

    if (view.FreeTiles() > 0 && view.CanTouch("UIBoard/shopButton")) {
        const int best = BestPayback(view);
        const bool affordable = best > 0 && view.coins >= view.price[best];
        // AdPatient is asked here, not TryAd: opening the shop is not yet a press of the ad button
        // and must not use up patience.
        const bool freeEgg =
            ads != AdPolicy::None && view.freeEggLevel > 0 && AdPatient(PlayerView::FreeButton(view.freeEggLevel));
        if (affordable || freeEgg) return PlayerAction::Press("UIBoard/shopButton", Look());
    }
    if (ads == AdPolicy::All && view.boostSecondsLeft < BoostTopUpBelow && AdPatient("UIDoubleProduction/adButton") &&
        view.CanTouch("UIBoard/doubleProductionButton"))
        return PlayerAction::Press("UIBoard/doubleProductionButton", Look());

    // Stuck: a full board where nothing merges. The lowest piece goes.
    if (view.tilesFull && !view.canMerge) {
        int lowest = -1;
        // On equal levels the strict comparison keeps the first tile found.
        for (int i = 0; i < PlayerView::Tiles; ++i)
            if (view.shown[i] && view.IsPiece(i) && (lowest < 0 || view.tiles[i] < view.tiles[lowest])) lowest = i;
        if (lowest >= 0) return PlayerAction::Remove(lowest, Look());
    }
    if (view.FreeTiles() > 0 && view.CanTouch("UIBoard/boxButton"))
        return PlayerAction::Press("UIBoard/boxButton", TapPause());
    return PlayerAction::Waiting(Look());
}

}  // namespace App::Lab
