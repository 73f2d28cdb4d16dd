/*
 * Follows rewarded ads from the tap on a button to the payment, with the sandbox standing in for
 * an ad network. A test launches an empty board, opens the popup or the shop, taps its ad button
 * and steps frames until the ad shows. It then watches the ad or closes it early and reads the
 * balance, the board and the info popup. The late cases raise the sandbox's latency, so that the
 * reward arrives after the screen has closed.
 */
#include <gtest/gtest.h>

#include "engine/Core/GameObject.h"
#include "engine/Platform/Culture.h"
#include "game/Game.h"
#include "game/UI/ShopItem.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UIShop.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Sdk::MobileAds::AdFormat;
using Sdk::MobileAds::Sandbox;
using TestSupport::PlayingCount;
using TestSupport::WidgetScreenCentre;

// What the offline popup and a shop slot pay for their rewarded ads, also when the ad comes late.
class AdPaymentsTest : public TestSupport::GameTest {
protected:
    // Expected texts such as "1.5k" are written with a point, so the separator must not come from
    // the system.
    void SetUp() override {
        GameTest::SetUp();
        Engine::Culture::SetDecimalSeparator(".");
        // The shop's interstitial is not what these tests look at.
        Sandbox::SetFill(AdFormat::Interstitial, false);
    }
    void TearDown() override {
        Engine::Culture::UseSystemDecimalSeparator();
        GameTest::TearDown();
    }

    // An empty board produces nothing, so the balance moves only by what the screens pay.
    void LaunchEmpty(int highest = 0) {
        Merge::GameData state = DoneState();
        state.HighestPieceDiscovered = highest;
        StoreState(state);
        Launch();
    }
    Merge::UIOfflineEarnings& Offline() const { return *Merge::Game::UIOfflineEarnings(); }
    Merge::UIInfoPopup& Info() const { return *Merge::Game::UIInfoPopup(); }
    float Coins() const { return Data().Economy.Coins; }
    // Hands the amount straight to the popup, so no time away has to be simulated, and lets it
    // finish opening.
    void ShowOffline(float amount) {
        Offline().Show(amount);
        Run(0.3f);
    }
    // Stops at the first frame that shows an ad, or after seconds * 60 steps: 120 for the default.
    // An ad already showing returns true without a step.
    bool WaitForAd(float seconds = 2.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !Sandbox::IsShowing(); ++i) Step();
        return Sandbox::IsShowing();
    }
    // Needs an ad that is showing, because the loop has no limit of its own; callers assert
    // WaitForAd first. The steps around Close give the reward and the closing time to reach the
    // game.
    void WatchAndClose() {
        while (!Sandbox::ShownAdWatched()) Step();
        Step(2);
        Sandbox::Close();
        Step(2);
    }
};

TEST_F(AdPaymentsTest, TheOfflineAdPaysTwiceThePendingAmount) {
    LaunchEmpty();
    Run(1.5f);
    ShowOffline(1500.0f);
    EXPECT_EQ(Offline().offlineEarningsText->GetText(), "1.5k");
    EXPECT_EQ(Offline().doubleOfflineEarningsText->GetText(), "3k");
    Tap(WidgetScreenCentre("UIOfflineEarnings/adButton"));
    ASSERT_TRUE(WaitForAd());
    EXPECT_TRUE(Offline().IsOpen()) << "open underneath";
    WatchAndClose();
    EXPECT_FLOAT_EQ(Coins(), 3000.0f);
    EXPECT_TRUE(Info().IsOpen());
    EXPECT_EQ(Info().headerText->GetText(), "Great!");
    EXPECT_EQ(Info().infoText->GetText(), "You earned\n<size=100><color=#FFFF39>3k");
    Run(0.3f);
    EXPECT_FALSE(Offline().IsOpen());
    // With nothing left pending, closing the popup has not added the plain 1500 to the 3000.
    EXPECT_EQ(Offline().PendingOfflineEarnings, 0.0f);
}

TEST_F(AdPaymentsTest, AnOfflineAdClosedEarlyPaysNothingAndLeavesTheAmountPending) {
    LaunchEmpty();
    Run(1.5f);
    ShowOffline(1500.0f);
    Tap(WidgetScreenCentre("UIOfflineEarnings/adButton"));
    ASSERT_TRUE(WaitForAd());
    // Closes the ad before it counts as watched.
    Run(2.0f);
    Sandbox::Close();
    // A long wait, so that a payment arriving late would still show in the balance.
    Run(6.0f);
    EXPECT_EQ(Coins(), 0.0f);
    EXPECT_TRUE(Offline().IsOpen());
    EXPECT_EQ(Offline().PendingOfflineEarnings, 1500.0f);
    Tap(WidgetScreenCentre("UIOfflineEarnings/closeButton"));
    // The early close cost only the doubling: the popup's own close button still pays the plain
    // amount.
    EXPECT_FLOAT_EQ(Coins(), 1500.0f);
}

TEST_F(AdPaymentsTest, AnOfflineRewardThatComesAfterClosingPaysTheAmountOnceMore) {
    // The load answers after the overlay has hidden itself; the player closes the popup meanwhile.
    Sandbox::SetLatency(15.0);
    // The latency is set before the launch, so a load started while booting is slow too.
    LaunchEmpty();
    ShowOffline(1500.0f);
    Tap(WidgetScreenCentre("UIOfflineEarnings/adButton"));
    Run(10.5f);
    Tap(WidgetScreenCentre("UIOfflineEarnings/closeButton"));
    EXPECT_FLOAT_EQ(Coins(), 1500.0f) << "the plain amount on closing";
    Run(0.3f);
    ASSERT_FALSE(Offline().IsOpen());
    // About 10.8 seconds have passed since the tap, so a load of 15 seconds ends within the 6
    // seconds allowed here.
    ASSERT_TRUE(WaitForAd(6.0f)) << "the late ad is shown at once";
    WatchAndClose();
    // Closing paid 1500 and cleared the popup, so the ad adds the missing 1500 and not the full
    // 3000.
    EXPECT_FLOAT_EQ(Coins(), 3000.0f) << "twice the amount in all, not 1500 + 0";
    EXPECT_EQ(Info().headerText->GetText(), "Great!");
    EXPECT_EQ(Info().infoText->GetText(), "You earned\n<size=100><color=#FFFF39>3k");
    EXPECT_FALSE(Offline().IsOpen()) << "not opened again";
    // The same ad pays once only.
    Offline().OnRewardAction();
    EXPECT_FLOAT_EQ(Coins(), 3000.0f);
}

TEST_F(AdPaymentsTest, ALateFreeEggDropsButDoesNotCloseTheClosedShopAgain) {
    Sandbox::SetLatency(15.0);
    LaunchEmpty(8);
    Tap(WidgetScreenCentre("UIBoard/shopButton"));
    Run(0.3f);
    Tap(WidgetScreenCentre("UIShop/ShopItem_2/freeButton"));
    Run(10.5f);
    Tap(WidgetScreenCentre("UIShop/closeButton"));
    Run(0.3f);
    ASSERT_FALSE(Merge::Game::UIShop()->IsOpen());
    ASSERT_TRUE(WaitForAd(6.0f));
    while (!Sandbox::ShownAdWatched()) Step();
    // The checks run while the ad is still open and right after the reward, when the sound of a
    // second closing would still be playing. The player's own closing was seconds ago.
    Step(2);
    EXPECT_EQ(PlayingCount("closePopup"), 0) << "the shop, long closed, is not closed again";
    int eggs = 0;
    // Only code 202 counts as the egg, so other boxes that drop meanwhile do not disturb the
    // count.
    for (int16_t code : Tiles()) eggs += code == 202 ? 1 : 0;
    EXPECT_EQ(eggs, 1);
    EXPECT_EQ(Merge::Game::HighestFreeShopPiece(), 2);
    EXPECT_EQ(Info().infoText->GetText(), "You got a free egg!");
    EXPECT_FALSE(Merge::Game::UIShop()->IsOpen());
    Sandbox::Close();
}

}  // namespace
