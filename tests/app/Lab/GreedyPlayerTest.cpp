/*
 * Checks the greedy player's choices without running a game: each test builds a PlayerView by
 * hand, passes it to GreedyPlayer::Next and compares the PlayerAction that comes back. Board makes
 * the plain view; WithShop and Open take a view by value and return a changed copy, so they nest
 * and a shared base stays as it was. The table test gives each case a player of its own, while the
 * other two keep one player over many calls, since what they check shows only across a run of
 * looks.
 */
#include "app/Lab/GreedyPlayer.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/Lab/PlayerView.h"
#include "game/TileCode.h"

namespace {

using App::Lab::AdPolicy;
using App::Lab::GreedyPlayer;
using App::Lab::PlayerAction;
using App::Lab::PlayerView;
using Kind = PlayerAction::Kind;

// A level-1 board (the six middle tiles 16-18 and 21-23) with the HUD's buttons in reach.
PlayerView Board(std::initializer_list<std::pair<int, int16_t>> tiles) {
    PlayerView view;
    for (int i : {16, 17, 18, 21, 22, 23}) view.shown[i] = true;
    for (const auto& [tile, code] : tiles) {
        view.tiles[tile] = code;
        view.boxReady[tile] = Ostrel::Games::Merge::TileCode{code}.IsBox();
    }
    view.touchable = {"UIBoard/boxButton", "UIBoard/shopButton", "UIBoard/achievementsButton",
                      "UIBoard/doubleProductionButton"};
    // Has to follow both loops, as the free tiles are counted from what they filled in. canMerge
    // is not worked out here: a case about a stuck board sets it itself.
    view.tilesFull = view.FreeTiles() == 0;
    return view;
}

// The best buy is neither the cheapest slot nor the dearest: level 3 pays back in 938 s, level 2
// in 951 s and level 4 in 1050 s. A player that simply bought the cheapest would pick level 2 and
// fail the shop cases.
PlayerView WithShop(PlayerView view, float coins) {
    view.coins = coins;
    view.highestPiece = 9;
    for (int l = 2; l <= 5; ++l) view.onSale[l] = true;
    view.price[2] = 1000.0f * 1.15f * 1.15f * 1.15f;  // bought three times: 1521, 951 s to pay back
    view.price[3] = 4500.0f;                          // 938 s
    view.price[4] = 12600.0f;                         // 1050 s
    view.price[5] = 35280.0f;
    return view;
}

// Puts a screen over the HUD: the buttons in reach before are dropped and only the given ones
// remain. An empty list stands for a screen that is still opening, where nothing can be pressed
// yet.
PlayerView Open(PlayerView view, const char* screen, std::initializer_list<const char*> buttons) {
    view.openScreens.emplace_back(screen);
    view.touchable.clear();
    for (const char* b : buttons) view.touchable.emplace_back(b);
    return view;
}

// All four parts of the action are compared in every case, so the defaults are also expectations:
// an action that uses no tile must carry -1, and one that clicks nothing an empty path.
struct Case {
    const char* name;
    PlayerView view;
    AdPolicy ads;
    Kind kind;
    int from = -1;
    int to = -1;
    const char* path = "";
};

TEST(GreedyPlayerTest, ChoosesWhatTheScreenCallsFor) {
    PlayerView offline =
        Open(Board({}), "UIOfflineEarnings", {"UIOfflineEarnings/adButton", "UIOfflineEarnings/closeButton"});
    offline.offlineEarnings = 500.0f;
    // Six different levels on the six shown tiles; the lowest is the 2 on tile 21, so that is the
    // piece to go.
    PlayerView stuck = Board({{16, 4}, {17, 3}, {18, 5}, {21, 2}, {22, 6}, {23, 7}});
    stuck.canMerge = false;
    // 5000 coins pay for level 2 (1521) or level 3 (4500) but not level 4 (12600), so price alone
    // does not settle the choice.
    PlayerView shopOpen = Open(WithShop(Board({}), 5000.0f), "UIShop",
                               {"UIShop/closeButton", "UIShop/ShopItem_2/buyButton", "UIShop/ShopItem_3/buyButton",
                                "UIShop/ShopItem_4/buyButton", "UIShop/ShopItem_5/buyButton"});
    PlayerView shopPoor = shopOpen;
    shopPoor.coins = 2000.0f;  // enough for level 2, not for the better level 3
    PlayerView claim = Board({});
    claim.claimable[3] = true;
    PlayerView achievements =
        Open(claim, "UIAchievements", {"UIAchievements/closeButton", "UIAchievements/AchievementItem_3/rewardButton"});

    // The box on tile 16 stays ready under the ad, so the case also shows that the ad comes before
    // the board.
    PlayerView adPlaying = Open(Board({{16, 101}}), "UILoadingAd", {});
    adPlaying.adShowing = true;
    PlayerView adDone = adPlaying;
    adDone.adWatched = true;
    adDone.touchable = {PlayerView::AdCloseButton};
    PlayerView consent = Board({{16, 101}});
    consent.consentForm = true;
    consent.touchable = {PlayerView::ConsentAcceptButton};

    // In the pair case, level 3 lies on 16 and 18 and level 2 on 17 and 22. The lower level wins
    // although its tiles come later, and the piece on 22 is dragged onto 17.
    const std::vector<Case> cases = {
        {"an ad still running is watched on", adPlaying, AdPolicy::Some, Kind::WatchAd},
        {"an ad watched to its end is closed", adDone, AdPolicy::Some, Kind::Click, -1, -1, PlayerView::AdCloseButton},
        {"the consent form is answered first", consent, AdPolicy::None, Kind::Click, -1, -1,
         PlayerView::ConsentAcceptButton},
        {"a popup first, before a ready box", Open(Board({{16, 101}}), "UINewPiece", {"UINewPiece/okButton"}),
         AdPolicy::None, Kind::Click, -1, -1, "UINewPiece/okButton"},
        {"a popup still opening: a glance", Open(Board({{16, 101}}), "UIInfoPopup", {}), AdPolicy::None, Kind::Wait},
        {"offline earnings taken plainly without ads", offline, AdPolicy::None, Kind::Click, -1, -1,
         "UIOfflineEarnings/closeButton"},
        {"offline earnings doubled with some ads", offline, AdPolicy::Some, Kind::Click, -1, -1,
         "UIOfflineEarnings/adButton"},
        {"a ready box before a merge", Board({{16, 2}, {17, 2}, {23, 101}}), AdPolicy::None, Kind::TapTile, 23},
        {"the lowest pair, the later onto the earlier", Board({{16, 3}, {17, 2}, {18, 3}, {22, 2}}), AdPolicy::None,
         Kind::DragTile, 22, 17},
        {"level 39 never merges", Board({{16, 39}, {17, 39}}), AdPolicy::None, Kind::Click, -1, -1,
         "UIBoard/boxButton"},
        {"stuck: the lowest piece goes", stuck, AdPolicy::None, Kind::RemovePiece, 21},
        {"the fastest payback, when affordable", shopOpen, AdPolicy::None, Kind::Click, -1, -1,
         "UIShop/ShopItem_3/buyButton"},
        {"not a worse slot instead: the shop closes", shopPoor, AdPolicy::None, Kind::Click, -1, -1,
         "UIShop/closeButton"},
        {"the shop opens for an affordable best slot", WithShop(Board({}), 5000.0f), AdPolicy::None, Kind::Click, -1,
         -1, "UIBoard/shopButton"},
        {"but not on a full board", WithShop(Board({{16, 1}, {17, 2}, {18, 3}, {21, 4}, {22, 5}, {23, 6}}), 5000.0f),
         AdPolicy::None, Kind::Wait},
        {"a reward waiting opens the achievements", claim, AdPolicy::None, Kind::Click, -1, -1,
         "UIBoard/achievementsButton"},
        {"and gets claimed", achievements, AdPolicy::None, Kind::Click, -1, -1,
         "UIAchievements/AchievementItem_3/rewardButton"},
        {"the boost is kept up with every ad", Board({{16, 1}}), AdPolicy::All, Kind::Click, -1, -1,
         "UIBoard/doubleProductionButton"},
        {"nothing else to do: the box button", Board({{16, 1}}), AdPolicy::Some, Kind::Click, -1, -1,
         "UIBoard/boxButton"},
    };
    for (const Case& c : cases) {
        // A fresh player each time, so that ad presses counted in one case cannot change the
        // choice in the next.
        GreedyPlayer player(c.ads, 1);
        const PlayerAction a = player.Next(c.view);
        EXPECT_EQ(a.kind, c.kind) << c.name;
        EXPECT_EQ(a.from, c.from) << c.name;
        EXPECT_EQ(a.to, c.to) << c.name;
        EXPECT_EQ(a.path, c.path) << c.name;
    }
}

// An ad button that brings no ad is pressed a few times, then the plain choice wins and the offer is left
// alone for a while; once an ad does come, patience starts afresh.
TEST(GreedyPlayerTest, GivesUpOnAnAdThatNeverComes) {
    PlayerView offline =
        Open(Board({}), "UIOfflineEarnings", {"UIOfflineEarnings/adButton", "UIOfflineEarnings/closeButton"});
    offline.offlineEarnings = 500.0f;
    GreedyPlayer player(AdPolicy::Some, 1);
    for (int i = 0; i < GreedyPlayer::AdPatience; ++i)
        EXPECT_EQ(player.Next(offline).path, "UIOfflineEarnings/adButton") << i;
    EXPECT_EQ(player.Next(offline).path, "UIOfflineEarnings/closeButton");
    EXPECT_EQ(player.Next(offline).path, "UIOfflineEarnings/closeButton") << "not again so soon";

    // Time passes in the player's own looks.
    double waited = 0;
    // The player gets no clock from the test, so the pauses it returns are added up until the
    // retry time is reached. The board is full of different levels, which keeps these looks away
    // from the offline offer.
    while (waited < GreedyPlayer::AdRetryAfter)
        waited += player.Next(Board({{16, 1}, {17, 2}, {18, 3}, {21, 4}, {22, 5}, {23, 6}})).pause;
    EXPECT_EQ(player.Next(offline).path, "UIOfflineEarnings/adButton") << "tried again later";

    // The retry above has already used one press. AdPatience more in a row are possible only if
    // seeing an ad run clears the count.
    PlayerView showing = Board({});
    showing.adShowing = true;
    EXPECT_EQ(player.Next(showing).kind, Kind::WatchAd);
    for (int i = 0; i < GreedyPlayer::AdPatience; ++i)
        EXPECT_EQ(player.Next(offline).path, "UIOfflineEarnings/adButton") << i;
}

TEST(GreedyPlayerTest, ActsAtAHumanPace) {
    GreedyPlayer player(AdPolicy::None, 9);
    // The start values lie outside the range of pauses expected, so the first look replaces both.
    double least = 1e9, most = 0;
    for (int i = 0; i < 200; ++i) {
        // A merge has to be spotted first and is held to the look range, while the plain press of
        // the box button below is held to the tap range.
        const PlayerAction merge = player.Next(Board({{16, 1}, {17, 1}}));
        least = std::min(least, merge.pause);
        most = std::max(most, merge.pause);
        const PlayerAction tap = player.Next(Board({{16, 1}}));
        EXPECT_GE(tap.pause, GreedyPlayer::TapLeast);
        EXPECT_LE(tap.pause, GreedyPlayer::TapMost);
    }
    EXPECT_GE(least, GreedyPlayer::LookLeast);
    EXPECT_LE(most, GreedyPlayer::LookMost);
    // A constant pause inside the range would pass the two bounds above; the spread rules that
    // out.
    EXPECT_GT(most - least, 0.3) << "the looks vary";
}

}  // namespace
