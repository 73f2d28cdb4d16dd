/*
 * Takes a snapshot of what the player can see and touch, for a strategy to decide on. Look copies
 * the board, economy, shop, achievements, popups and ad state into a fresh view, then lists the
 * open screens, and last asks the finger which buttons can be reached. That order matters, because
 * the button tests use the sale, claim, popup and ad fields filled in before them. The small query
 * methods afterwards work on the snapshot alone, so they do not follow later changes in the game.
 */
#include "app/Lab/PlayerView.h"

#include <algorithm>

#include "app/Lab/Finger.h"
#include "engine/Core/GameObject.h"
#include "engine/Platform/Clock.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Economy.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/Shop.h"
#include "game/Tile.h"
#include "game/TileCode.h"
#include "game/UI/Screens.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UIShop.h"
#include "game/UI/UISurpriseBox.h"
#include "sdk/MobileAds/Sandbox.h"

namespace App::Lab {

namespace Merge = Ostrel::Games::Merge;

namespace {

// A null screen counts as hidden, and so does one whose own object is on but whose parent is off.
bool Shown(const Engine::Component* screen) {
    return screen && screen->GetGameObject()->ActiveInHierarchy();
}

// The screens the lab sees, in its ranking.
const std::vector<const Merge::ScreenEntry*>& LabScreens() {
    // Built once, on the first call, and kept as pointers into the game's screen table. Screens
    // with a rank of 0 or less are left out; the lowest rank comes first.
    static const std::vector<const Merge::ScreenEntry*> ranked = [] {
        std::vector<const Merge::ScreenEntry*> screens;
        for (const Merge::ScreenEntry& screen : Merge::Screens())
            if (screen.labRank > 0) screens.push_back(&screen);
        std::sort(screens.begin(), screens.end(),
                  [](const Merge::ScreenEntry* a, const Merge::ScreenEntry* b) { return a->labRank < b->labRank; });
        return screens;
    }();
    return ranked;
}

// The HUD's buttons come last, under every popup.
const std::vector<std::string>& HudButtons() {
    static const std::vector<std::string> buttons = {"UIBoard/boxButton", "UIBoard/shopButton",
                                                     "UIBoard/achievementsButton", "UIBoard/doubleProductionButton"};
    return buttons;
}

// Redeemed doubles as the index of the next milestone to claim: at 1, progress is compared with
// Milestones[1]; at 3, all three are taken. The range test must come first, as it guards the
// index.
bool Claimable(const Merge::AchievementDef& def, const Merge::AchievementData& data) {
    return data.Redeemed >= 0 && data.Redeemed < 3 &&
           data.Progress >= def.Milestones[static_cast<size_t>(data.Redeemed)];
}

}  // namespace

const char* const PlayerView::AdCloseButton = "OstrelSandboxFullScreenAd/closeButton";
const char* const PlayerView::ConsentAcceptButton = "OstrelSandboxConsentForm/acceptButton";

// Level 4 gives "UIShop/ShopItem_4/buyButton". Look tests the same string a strategy later asks
// for, so both must build it here.
std::string PlayerView::BuyButton(int level) {
    return "UIShop/ShopItem_" + std::to_string(level) + "/buyButton";
}

std::string PlayerView::FreeButton(int level) {
    return "UIShop/ShopItem_" + std::to_string(level) + "/freeButton";
}

std::string PlayerView::RewardButton(int achievement) {
    return "UIAchievements/AchievementItem_" + std::to_string(achievement) + "/rewardButton";
}

bool PlayerView::IsOpen(const std::string& screen) const {
    return std::find(openScreens.begin(), openScreens.end(), screen) != openScreens.end();
}

// Knows only the paths Look tested: false can mean that a button is covered, or that it was never
// tried, such as a shop item that is not on sale.
bool PlayerView::CanTouch(const std::string& path) const {
    return std::find(touchable.begin(), touchable.end(), path) != touchable.end();
}

// A tile counts only if it is shown and holds 0, the value of a tile with neither piece nor box.
int PlayerView::FreeTiles() const {
    int free = 0;
    for (int i = 0; i < Tiles; ++i) free += shown[i] && tiles[i] == 0;
    return free;
}

// Needs a running game with its board in place, as neither pointer is checked.
PlayerView PlayerView::Look(const Finger& finger) {
    PlayerView view;
    Merge::Game& game = *Merge::Game::Instance();
    const Merge::Board& board = *game.board;
    // Bounded by both the view's arrays and the board's own count, so a smaller board leaves the
    // remaining tiles at their defaults.
    for (int i = 0; i < Tiles && i < board.GetTilesCount(); ++i) {
        const Merge::Tile& tile = *board.GetTile(i);
        view.shown[i] = tile.GetGameObject()->ActiveInHierarchy();
        if (const Merge::Piece* piece = tile.Piece()) {
            // A piece is stored as its plain level and a box as its TileCode value, so one number
            // per tile tells both apart from an empty one.
            view.tiles[i] = piece->Level();
        } else if (const Merge::Box* box = tile.Box()) {
            view.tiles[i] = Merge::TileCode::Box(static_cast<int>(box->Type()), box->PieceLevel()).value;
            view.boxReady[i] = box->CanBeOpened();
        }
    }
    view.tilesFull = board.TilesFull();
    view.canMerge = board.CanMerge();

    const Merge::GameData& data = game.Data();
    view.coins = data.Economy.Coins;
    view.production = board.CoinsProduction();
    view.level = data.Progress.Level;
    view.highestPiece = data.HighestPieceDiscovered;
    const int64_t now = Engine::Clock::UtcNow();
    // Both dates are in ticks. The field is set only while the end lies ahead, so the time left is
    // never negative.
    if (data.DoubleProduction.EndDate > now)
        view.boostSecondsLeft = static_cast<double>(data.DoubleProduction.EndDate - now) /
                                static_cast<double>(Engine::Clock::TicksPerSecond);

    const Merge::Shop& shop = Merge::Game::Shop();
    for (int level = Merge::UIShop::FirstLevel; level <= Merge::UIShop::LastLevel; ++level) {
        view.onSale[level] = shop.IsUnlocked(level);
        view.price[level] = shop.GetCurrentPrice(level);
    }
    // The free egg lies two levels below the highest unlocked piece: 7 gives level 5, while 3
    // gives 1, which is below the minimum of 2. It is not offered while HighestFreeShopPiece is
    // that same level.
    const int freeLevel = shop.HighestPieceUnlocked() - 2;
    if (freeLevel >= 2 && shop.IsUnlocked(freeLevel) && Merge::Game::HighestFreeShopPiece() != freeLevel)
        view.freeEggLevel = freeLevel;

    const Merge::AchievementDefs& defs = Merge::Game::AchievementDefs();
    const Merge::ProgressData& p = data.Progress;
    // The order is a contract: the position here indexes claimable and is also the number
    // RewardButton puts in the path, so moving an entry would send the tap to another reward.
    const std::pair<const Merge::AchievementDef*, const Merge::AchievementData*> achievements[Achievements] = {
        {&defs.DiscoverNewPieces(), &p.DiscoveredNewPieces},
        {&defs.ReachLevel(), &p.ReachedLevel},
        {&defs.BuyPieces(), &p.BoughtPieces},
        {&defs.DoMerges(), &p.MergesDone},
        {&defs.TapBox(), &p.BoxTapped},
        {&defs.OpenBoxes(), &p.OpenedBoxes},
        {&defs.OpenMysteryBoxes(), &p.OpenedMysteryBoxes},
        {&defs.UpgradePieces(), &p.UpgradedPieces},
    };
    for (int i = 0; i < Achievements; ++i)
        view.claimable[i] = Claimable(*achievements[i].first, *achievements[i].second);

    // A popup's fields are read only while it is shown; otherwise the view keeps its defaults
    // instead of values left from an earlier showing.
    if (Shown(game.uiOfflineEarnings)) view.offlineEarnings = game.uiOfflineEarnings->PendingOfflineEarnings;
    if (Shown(game.uiSurpriseBox)) {
        view.surpriseLevel = game.uiSurpriseBox->PieceLevel();
        view.surpriseCanUpgrade = game.uiSurpriseBox->CanUpgradePieceObjects &&
                                  game.uiSurpriseBox->CanUpgradePieceObjects->ActiveInHierarchy();
    }
    // Whatever the ad network shows lies above the whole game.
    const Sdk::MobileAds::SandboxState network = Sdk::MobileAds::Sandbox::State();
    view.adShowing = network.Showing.has_value();
    view.adWatched = view.adShowing && Sdk::MobileAds::Sandbox::ShownAdWatched();
    view.consentForm = network.FormShowing;

    // Keeps the rank order, so the first name is the open screen with the lowest rank.
    for (const Merge::ScreenEntry* screen : LabScreens())
        if (screen->Shown()) view.openScreens.emplace_back(screen->name);

    // The finger has the final word on each path; touchable keeps the order of the tests, with the
    // popups' buttons before the HUD's.
    auto test = [&](const std::string& path) {
        if (finger.CanTouch(path)) view.touchable.push_back(path);
    };
    for (const Merge::ScreenEntry* screen : LabScreens())
        if (view.IsOpen(screen->name))
            for (const char* button : screen->press)
                if (button) test(std::string(screen->name) + "/" + button);
    if (view.IsOpen("UIShop"))
        for (int level = Merge::UIShop::FirstLevel; level <= Merge::UIShop::LastLevel; ++level) {
            // Only items on sale are tested, and the free button only at the one level that offers
            // it.
            if (!view.onSale[level]) continue;
            test(BuyButton(level));
            if (level == view.freeEggLevel) test(FreeButton(level));
        }
    if (view.IsOpen("UIAchievements"))
        for (int i = 0; i < Achievements; ++i)
            if (view.claimable[i]) test(RewardButton(i));
    // Tested even when a popup is open; whether one is in the way is left to the finger.
    for (const std::string& path : HudButtons()) test(path);
    if (view.adShowing) test(AdCloseButton);
    if (view.consentForm) test(ConsentAcceptButton);
    return view;
}

}  // namespace App::Lab
