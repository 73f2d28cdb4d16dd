/*
 * Plays the shop screen inside a running game: a saved state is stored, the game is launched on
 * it, widgets are pressed at their screen positions, and the slots, the saved data and the sounds
 * are compared with expected values. Two numbers in the state steer the screen. The highest
 * discovery puts levels on sale up to four below it and offers the free egg six below it, while
 * the coins decide whether a slot on sale looks payable. The state has to be stored before the
 * launch that reads it, and time has to run after a tap before the result of an animation can be
 * checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Platform/Culture.h"
#include "engine/UI/CanvasGroup.h"
#include "game/Board.h"
#include "game/Economy.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Shop.h"
#include "game/Tile.h"
#include "game/UI/MergeButton.h"
#include "game/UI/ShopItem.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UILoadingAd.h"
#include "game/UI/UINewPiece.h"
#include "game/UI/UIShop.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using TestSupport::PlayingCount;
using TestSupport::WidgetScreenCentre;

// The six tiles open at level 1.
constexpr int openTiles[] = {16, 17, 18, 21, 22, 23};

class ShopScreenTest : public TestSupport::GameTest {
protected:
    // The base set-up runs first and the two settings follow it, before any test launches the
    // game. The fixed separator keeps expected texts such as "1.15k" the same on a system that
    // writes decimals with a comma.
    void SetUp() override {
        GameTest::SetUp();
        Engine::Culture::SetDecimalSeparator(".");
        // The screen's own behaviour: no interstitial covers it when it opens (that is the ads' tests' matter).
        Sdk::MobileAds::Sandbox::SetFill(Sdk::MobileAds::AdFormat::Interstitial, false);
    }
    void TearDown() override {
        Engine::Culture::UseSystemDecimalSeparator();
        GameTest::TearDown();
    }

    // Only the two values that matter to the shop differ from DoneState, so a test can work out
    // the whole screen from its arguments: a highest piece of 10 means levels 2 to 6 are on sale.
    static Merge::GameData ShopState(int highestPiece, float coins) {
        Merge::GameData state = DoneState();
        state.HighestPieceDiscovered = highestPiece;
        state.Economy.Coins = coins;
        return state;
    }
    // Every open tile holds a closed egg, which produces nothing.
    static void FillBoardWithEggs(Merge::GameData& state) {
        for (int i : openTiles) state.Board.Tiles[static_cast<size_t>(i)] = 101;
    }

    Merge::UIShop& Screen() const { return *Merge::Game::UIShop(); }
    // Tests speak in piece levels while the screen counts its slots from zero, so the first level
    // sold has index 0. Levels below FirstLevel have no slot and must not be passed.
    Merge::ShopItem& Slot(int level) const { return *Screen().Slot(level - Merge::UIShop::FirstLevel); }
    Merge::UIInfoPopup& Info() const { return *Merge::Game::UIInfoPopup(); }
    float Coins() const { return Data().Economy.Coins; }

    // Opens the shop the way a player does. The 0.25 s covers the opening animation, and the check
    // on the canvas group proves that later taps will be answered. A failing ASSERT leaves only
    // this helper, not the test that called it.
    void OpenShop() {
        Tap(WidgetScreenCentre("UIBoard/shopButton"));
        Run(0.25f);
        ASSERT_TRUE(Screen().canvasGroup->Interactable());
    }
    void CloseShop() {
        Tap(WidgetScreenCentre("UIShop/closeButton"));
        Run(0.25f);
    }
    void PressBuy(int level) { Tap(WidgetScreenCentre("UIShop/ShopItem_" + std::to_string(level) + "/buyButton")); }
    void PressFree(int level) { Tap(WidgetScreenCentre("UIShop/ShopItem_" + std::to_string(level) + "/freeButton")); }

    // The look of a slot on sale: can the player pay, by label and tint?
    void ExpectCanPayLook(int level, bool canPay) const {
        // Exactly one of the two labels is expected to be visible, so a slot that shows both or
        // neither fails whichever answer is expected. That makes the check fit slots on sale only.
        const Merge::ShopItem& slot = Slot(level);
        EXPECT_EQ(slot.buyTextObject->ActiveInHierarchy(), canPay) << "level " << level;
        EXPECT_EQ(slot.cantBuyObject->ActiveInHierarchy(), !canPay) << "level " << level;
        EXPECT_EQ(slot.buyButtonImage->GetColor(),
                  canPay ? Screen().BuyButtonNormalColor() : Screen().BuyButtonLockedColor())
            << "level " << level;
    }
    // Takes a plain function pointer, so the lambdas handed to it can't capture anything. The
    // levels come out in ascending order, which lets the callers compare the result directly with
    // a written list.
    std::vector<int> LevelsWhere(bool (*shown)(const Merge::ShopItem&)) const {
        std::vector<int> levels;
        for (int level = 2; level <= 35; ++level)
            if (shown(Slot(level))) levels.push_back(level);
        return levels;
    }
    std::vector<int> FreeOffers() const {
        return LevelsWhere([](const Merge::ShopItem& s) { return s.freeButton->GetGameObject()->ActiveSelf(); });
    }
    std::vector<int> NewBanners() const {
        return LevelsWhere([](const Merge::ShopItem& s) { return s.newBannerObject->ActiveSelf(); });
    }
    int TilesWithCode(int code) const {
        int n = 0;
        for (int16_t c : Tiles()) n += c == code ? 1 : 0;
        return n;
    }
};

// Walks through every slot with a highest discovery of 10 and no coins, so the list holds both
// kinds: levels 2 to 6 on sale and 7 to 35 still hidden behind a question mark.
TEST_F(ShopScreenTest, TheScreenListsLevelsTwoToThirtyFiveWithTheirStates) {
    StoreState(ShopState(10, 0.0f));
    Launch();
    OpenShop();
    for (int level = 2; level <= 35; ++level) {
        const Merge::ShopItem& slot = Slot(level);
        ASSERT_EQ(slot.Slot(), level);
        EXPECT_EQ(slot.GetGameObject()->Name(), "ShopItem_" + std::to_string(level));
        // The limit is the highest discovery less four: 10 - 4 = 6.
        const bool onSale = level <= 6;
        EXPECT_EQ(slot.unlockedGroup->ActiveSelf(), onSale) << level;
        EXPECT_EQ(slot.lockedGroup->ActiveSelf(), !onSale) << level;
        EXPECT_EQ(slot.titleText->GetText(),
                  onSale ? Merge::Game::Sprites().Pieces()[static_cast<size_t>(level)].Name : "?");
        EXPECT_EQ(slot.pieceImage->GetSprite(), onSale
                                                    ? Merge::Game::Sprites().Pieces()[static_cast<size_t>(level)].Sprite
                                                    : Merge::Game::Sprites().ShopUnknownPiece());
        EXPECT_EQ(
            slot.priceText->GetText(),
            "<sprite=0>" + Merge::UIBoard::FormatMoney(Merge::Shop::piecesInitialPrice[static_cast<size_t>(level)]))
            << "every slot shows its price, on sale or not";
        // The tint of a slot on sale follows the balance, which ExpectCanPayLook covers. A slot
        // not yet on sale has to look locked in any case.
        if (!onSale) {
            EXPECT_EQ(slot.buyButtonImage->GetColor(), Screen().BuyButtonLockedColor());
        }
    }
}

TEST_F(ShopScreenTest, PricesRiseByFifteenPercentAndARestartRecomputesThem) {
    // 2150 coins pay for exactly two eggs of level 2: 1000 for the first and 1000 x 1.15 = 1150
    // for the second. The third would cost 1150 x 1.15 = 1322.5, with nothing left to pay for it.
    StoreState(ShopState(6, 2150.0f));
    Launch();
    OpenShop();
    EXPECT_EQ(Slot(2).priceText->GetText(), "<sprite=0>1k");

    PressBuy(2);
    EXPECT_EQ(Coins(), 1150.0f);
    EXPECT_EQ(Merge::Game::Shop().GetCurrentPrice(2), 1150.0f);
    EXPECT_EQ(Slot(2).priceText->GetText(), "<sprite=0>1.15k");
    ExpectCanPayLook(2, true);  // a balance of exactly the price is enough

    PressBuy(2);
    EXPECT_EQ(Coins(), 0.0f);
    EXPECT_EQ(Merge::Game::Shop().GetCurrentPrice(2), 1322.5f);
    // The label shortens 1322.5 to two decimals of a thousand, while the price itself keeps its
    // full value.
    EXPECT_EQ(Slot(2).priceText->GetText(), "<sprite=0>1.32k");
    ExpectCanPayLook(2, false);
    EXPECT_EQ(TilesWithCode(202), 2) << "each purchase drops a shop egg of level 2";
    EXPECT_EQ(Data().Shop.BoughtPieces[2], 2);
    EXPECT_EQ(Data().Progress.BoughtPieces.Progress, 2);

    Run(1.0f);  // earlier sounds have ended
    // With 0 coins the press is refused: it has its own sound, and neither the click nor the
    // purchase sound may play. Those zero counts only mean something because the sounds of the two
    // purchases are over.
    PressBuy(2);
    EXPECT_EQ(PlayingCount("tapBoxFull"), 1);
    EXPECT_EQ(PlayingCount("clickButton"), 0);
    EXPECT_EQ(PlayingCount("shopBuyPiece"), 0);
    EXPECT_EQ(Data().Shop.BoughtPieces[2], 2) << "a refused press changes nothing";
    EXPECT_EQ(TilesWithCode(202), 2);

    // The restart shows that the raised price survives: two bought pieces must again give 1000 x
    // 1.15 x 1.15. The comparison allows a tiny rounding difference, since the value may be
    // reached by another calculation than step by step.
    Quit();
    Launch();
    EXPECT_FLOAT_EQ(Merge::Game::Shop().GetCurrentPrice(2), 1322.5f);
    OpenShop();
    EXPECT_EQ(Slot(2).priceText->GetText(), "<sprite=0>1.32k");
}

TEST_F(ShopScreenTest, AFullBoardRefusesThePurchaseButStillAnswersThePress) {
    // 5000 coins are well above the price of 1000, so a refusal can only come from the lack of a
    // free tile.
    Merge::GameData state = ShopState(6, 5000.0f);
    FillBoardWithEggs(state);
    StoreState(state);
    Launch();
    ASSERT_TRUE(TheBoard().TilesFull());
    OpenShop();
    // Lets the sounds of opening the shop die away, so that the single click counted after the
    // press belongs to the press.
    Run(0.5f);

    PressBuy(2);
    EXPECT_TRUE(Info().IsOpen());
    EXPECT_EQ(Info().headerText->GetText(), "Sorry!");
    EXPECT_EQ(Info().infoText->GetText(), "Not enough space");
    EXPECT_EQ(Coins(), 5000.0f);
    EXPECT_EQ(Merge::Game::Shop().GetCurrentPrice(2), 1000.0f);
    EXPECT_EQ(Data().Shop.BoughtPieces[2], 0);
    EXPECT_EQ(Data().Progress.BoughtPieces.Progress, 0);
    EXPECT_EQ(PlayingCount("clickButton"), 1);
    EXPECT_EQ(PlayingCount("tapBoxFull"), 0);
    // A few frames into the press the button must be smaller than its normal size, and after the
    // animation exactly 1 again, although nothing was bought.
    Step(3);
    EXPECT_LT(Slot(2).buyButton->GetTransform()->LocalScale().x, 1.0f) << "the press animation runs";
    Run(0.3f);
    EXPECT_EQ(Slot(2).buyButton->GetTransform()->LocalScale().x, 1.0f) << "and ends where it began";
}

TEST_F(ShopScreenTest, ProductionSwitchesASlotToTheCanPayLookWhileTheScreenIsOpen) {
    // The balance is one production short of the price: 936 + 64 = 1000. The slot must therefore
    // change its look on that single payment, with no tap and no reopening.
    Merge::GameData state = ShopState(6, 936.0f);
    state.Board.Tiles[16] = 5;  // 64 coins a production
    StoreState(state);
    Launch();
    // Setting the timer by hand makes the moment of the production known: it falls after the
    // opening animation, so the look before the payment can be checked first.
    TheBoard().GetTile(16)->Piece()->SetCoinProductionTimer(2.0f);
    OpenShop();
    ExpectCanPayLook(2, false);
    // The frame count only bounds the wait, so a production that never comes ends in the failed
    // ASSERT below and not in an endless loop.
    int frames = 0;
    while (Coins() < 1000.0f && frames++ < 300) Step();
    ASSERT_EQ(Coins(), 1000.0f);
    ExpectCanPayLook(2, true);
}

// The offered level is the highest discovery less six, and only if it lies above the last free egg
// taken. With 8 discovered and 1 taken, level 2 is offered; once 2 is taken, nothing is. A jump to
// 20 offers only 14, not the levels skipped on the way.
TEST_F(ShopScreenTest, TheFreeEggIsOfferedSixLevelsBelowTheHighestDiscovery) {
    StoreState(ShopState(8, 0.0f));
    Launch();
    const struct {
        int highestPiece;
        int highestFreeShopPiece;
        std::vector<int> offers;
    } cases[] = {
        {7, 1, {}}, {8, 1, {2}}, {8, 2, {}}, {9, 1, {3}}, {9, 3, {}}, {10, 3, {4}}, {20, 3, {14}},
    };
    for (const auto& c : cases) {
        Merge::Game::SetHighestPieceDiscovered(c.highestPiece);
        Merge::Game::SetHighestFreeShopPiece(c.highestFreeShopPiece);
        // Show is called directly, from the second case on while the screen is already open, so
        // each call has to work out the offer afresh from the two values just set.
        Screen().Show();
        Run(0.25f);
        EXPECT_EQ(FreeOffers(), c.offers) << "H = " << c.highestPiece << ", last free egg " << c.highestFreeShopPiece;
    }
}

// Follows one free egg from the reward to the next offer. Taking level 3 records it as the last
// free egg, so with 9 discovered no offer is left until discovery 10 brings level 4.
TEST_F(ShopScreenTest, TakingTheFreeEggDropsItClosesTheShopAndMovesTheOfferOn) {
    StoreState(ShopState(9, 0.0f));
    Launch();
    OpenShop();
    ASSERT_EQ(FreeOffers(), std::vector<int>{3});

    Slot(3).OnRewardAction();  // as the ads controller does once the ad has paid
    EXPECT_EQ(TilesWithCode(203), 1);
    EXPECT_EQ(Merge::Game::HighestFreeShopPiece(), 3);
    EXPECT_TRUE(Info().IsOpen());
    EXPECT_EQ(Info().headerText->GetText(), "Great!");
    EXPECT_EQ(Info().infoText->GetText(), "You got a free egg!");
    Run(0.25f);
    EXPECT_FALSE(Screen().IsOpen());
    EXPECT_EQ(Coins(), 0.0f);
    EXPECT_EQ(Merge::Game::Shop().GetCurrentPrice(3), 4500.0f) << "a free egg is no purchase";
    EXPECT_EQ(Data().Shop.BoughtPieces[3], 0);

    // The message is dismissed first, so that the following tap meets the shop button and not an
    // open popup.
    Tap(WidgetScreenCentre("UIInfoPopup/okButton"));
    Run(0.25f);
    OpenShop();
    EXPECT_EQ(FreeOffers(), std::vector<int>{});
    CloseShop();
    Merge::Game::SetHighestPieceDiscovered(10);
    OpenShop();
    EXPECT_EQ(FreeOffers(), std::vector<int>{4});
}

// Runs the same press with room on the board and without. With room, the ad is asked for and then
// closed early; with a full board the player is told so at once and no ad is requested. Neither
// may hand out the egg.
TEST_F(ShopScreenTest, TheFreeButtonAsksForAnAdAndNothingIsPaidWithoutOne) {
    const struct { bool boardFull; } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        Merge::GameData state = ShopState(8, 0.0f);
        if (c.boardFull) FillBoardWithEggs(state);
        StoreState(state);
        Launch();
        OpenShop();
        Run(0.5f);
        PressFree(2);
        EXPECT_EQ(PlayingCount("clickButton"), 1);
        EXPECT_EQ(Info().IsOpen(), c.boardFull) << "a full board says so at once";
        EXPECT_EQ(Merge::Game::UILoadingAd()->GetGameObject()->ActiveSelf(), !c.boardFull) << "the wait for the ad";
        // The player closes the ad before its end.
        for (int i = 0; i < 180 && !Sdk::MobileAds::Sandbox::IsShowing(); ++i) Step();
        EXPECT_EQ(Sdk::MobileAds::Sandbox::IsShowing(), !c.boardFull);
        Step();
        Sdk::MobileAds::Sandbox::Close();
        // Outlasts the 10 s after which the waiting overlay hides itself, so a late reward would
        // also have shown up by the checks below.
        Run(11.0f);
        EXPECT_FALSE(Merge::Game::UILoadingAd()->GetGameObject()->ActiveSelf());
        EXPECT_EQ(TilesWithCode(202), 0) << "no egg without a finished ad";
        EXPECT_EQ(Merge::Game::HighestFreeShopPiece(), 1);
        EXPECT_EQ(FreeOffers(), std::vector<int>{2});
        Quit();
    }
}

TEST_F(ShopScreenTest, NewBannersAreClearedWhenTheClosingAnimationEnds) {
    Merge::GameData state = ShopState(10, 0.0f);
    // Two pieces of level 10 side by side are kept for the merge further down, which makes the new
    // discovery.
    state.Board.Tiles[16] = 10;
    state.Board.Tiles[17] = 10;
    StoreState(state);
    Launch();
    EXPECT_TRUE(Merge::Game::UIBoard()->shopCallToActionObject->ActiveSelf());
    OpenShop();
    EXPECT_FALSE(Merge::Game::UIBoard()->shopCallToActionObject->ActiveSelf());
    // Nothing has been seen yet, so all five levels on sale (10 - 4 = 6) carry the banner.
    EXPECT_EQ(NewBanners(), (std::vector<int>{2, 3, 4, 5, 6}));

    // Tapped here without CloseShop, because that helper runs past the animation and the state in
    // between is what the next line checks.
    Tap(WidgetScreenCentre("UIShop/closeButton"));
    EXPECT_EQ(Data().Shop.HighestSeenPiece, 0) << "still closing";
    Run(0.25f);
    EXPECT_EQ(Data().Shop.HighestSeenPiece, 6);
    OpenShop();
    EXPECT_EQ(NewBanners(), std::vector<int>{});
    CloseShop();
    EXPECT_FALSE(Merge::Game::UIBoard()->shopCallToActionObject->ActiveSelf());

    Drag(16, 17);  // discovers level 11, which puts level 7 on sale
    EXPECT_TRUE(Merge::Game::UIBoard()->shopCallToActionObject->ActiveSelf());
    Run(0.4f);
    Tap(WidgetScreenCentre("UINewPiece/okButton"));
    Run(0.3f);
    ASSERT_FALSE(Merge::Game::UINewPiece()->GetGameObject()->ActiveSelf());
    OpenShop();
    // Levels 2 to 6 were marked as seen at the first closing, so only the level added since then
    // is new: 11 - 4 = 7.
    EXPECT_EQ(NewBanners(), std::vector<int>{7});
}

}  // namespace
