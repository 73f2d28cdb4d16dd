/*
 * Plays the achievements screen through the launched game: a prepared state is stored, the game
 * loads it, and taps on named widgets open the screen and claim rewards. The checks then read both
 * the slot widgets and the saved progress. Each progress entry is written as {count, milestones
 * reached, milestones claimed}; stars and medal follow the claimed number, and a reward is the
 * board's coin production multiplied by a number of seconds set for the milestone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Platform/Culture.h"
#include "engine/UI/CanvasGroup.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Tile.h"
#include "game/UI/AchievementItem.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIAchievements.h"
#include "game/UI/UIBoard.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using TestSupport::PlayingCount;
using TestSupport::WidgetScreenCentre;

// Slot order on the screen.
enum SlotIndex {
    // The values index Slots() and also form the widget names AchievementItem_0, AchievementItem_1
    // and so on, so a reordering of the slots has to be repeated here.
    DiscoverNewPieces,
    ReachLevel,
    BuyPieces,
    DoMerges,
    TapBox,
    OpenBoxes,
    OpenMysteryBoxes,
    UpgradePieces
};

class AchievementsTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Fixes the separator so that formatted numbers do not depend on the machine's locale;
        // TearDown gives the system's back before the base class cleans up.
        Engine::Culture::SetDecimalSeparator(".");
    }
    void TearDown() override {
        Engine::Culture::UseSystemDecimalSeparator();
        GameTest::TearDown();
    }

    // Launches and holds every piece's production, so that only claims move the balance.
    void LaunchWithoutProduction(const Merge::GameData& state) {
        // The state must be stored before Launch, which reads it. The timers can be set only
        // afterwards, when the pieces exist on the board. Holding them leaves CoinsProduction() as
        // it was, so rewards are still worked out from the full rate.
        StoreState(state);
        Launch();
        for (int i = 0; i < TheBoard().GetTilesCount(); ++i)
            if (Merge::Piece* piece = TheBoard().GetTile(i)->Piece()) piece->SetCoinProductionTimer(1e6f);
    }
    Merge::UIAchievements& Screen() const { return *Merge::Game::UIAchievements(); }
    Merge::AchievementItem& Slot(int i) const { return *Screen().Slots()[static_cast<size_t>(i)]; }
    void OpenScreen() {
        Tap(WidgetScreenCentre("UIBoard/achievementsButton"));
        Run(0.25f);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Screen().canvasGroup->Interactable());
    }
    void PressReward(int i) {
        Tap(WidgetScreenCentre("UIAchievements/AchievementItem_" + std::to_string(i) + "/rewardButton"));
    }
    int StarsLit(int i) const {
        int n = 0;
        for (const Engine::Image* star : Slot(i).stars) n += star->GetGameObject()->ActiveSelf() ? 1 : 0;
        return n;
    }
    // The medal shown (1 to 3), or 0 for none.
    int Medal(int i) const {
        const Engine::Image* medal = Slot(i).medalImage;
        if (!medal->GetGameObject()->ActiveSelf()) return 0;
        const auto& medals = Merge::Game::Sprites().Medals();
        for (size_t k = 0; k < medals.size(); ++k)
            if (medal->GetSprite() == medals[k]) return static_cast<int>(k) + 1;
        // A visible medal with an unknown sprite gives -1, which matches no expected value and so
        // fails the comparison.
        return -1;
    }
    float Coins() const { return Data().Economy.Coins; }
    static std::string Money(float coins) { return "<sprite=0>" + Merge::UIBoard::FormatMoney(coins); }
};

TEST_F(AchievementsTest, SlotsShowStarsMedalAndTheMilestoneWorkedOn) {
    Merge::GameData state = DoneState();
    state.Board.Tiles[16] = 3;  // 4.8 coins a second
    state.Progress.BoughtPieces = {7, 0, 0};
    state.Progress.MergesDone = {60, 1, 1};
    state.Progress.BoxTapped = {1000, 2, 1};
    state.Progress.OpenedBoxes = {6000, 3, 3};
    LaunchWithoutProduction(state);
    OpenScreen();

    // The milestone worked on is the first unclaimed one, and it is claimable once the count
    // reaches its goal. TapBox has reached two and claimed one, so it shows one star and a full
    // bar at 1000/1000. DoMerges has claimed its only reached one and fills 60/500 = 0.12 towards
    // the next. OpenBoxes has claimed all three, so nothing is left to describe.
    const struct {
        int slot;
        int stars;
        int medal;
        const char* description;  // null: the milestone part is hidden
        const char* progress;
        float fill;
        bool claimable;
        float reward;
    } cases[] = {
        {BuyPieces, 0, 0, "Buy 10 pieces in the shop", "7/10", 0.7f, false, 4.8f * 120},
        {DoMerges, 1, 1, "Merge 500 times", "60/500", 0.12f, false, 4.8f * 300},
        {TapBox, 1, 1, "Tap the box button 1000 times", "1000/1000", 1.0f, true, 4.8f * 300},
        {OpenBoxes, 3, 3, nullptr, "", 0.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        const Merge::AchievementItem& slot = Slot(c.slot);
        EXPECT_EQ(StarsLit(c.slot), c.stars) << c.slot;
        EXPECT_EQ(Medal(c.slot), c.medal) << c.slot;
        const bool working = c.description != nullptr;
        EXPECT_EQ(slot.descriptionText->GetGameObject()->ActiveSelf(), working) << c.slot;
        EXPECT_EQ(slot.progressBar->ActiveSelf(), working) << c.slot;
        EXPECT_EQ(slot.rewardButton->GetGameObject()->ActiveSelf(), working) << c.slot;
        // With the milestone part hidden, its texts, fill and colours are of no interest.
        if (!working) continue;
        EXPECT_EQ(slot.descriptionText->GetText(), c.description);
        EXPECT_EQ(slot.progressText->GetText(), c.progress);
        EXPECT_FLOAT_EQ(slot.progressBarImage->FillAmount(), c.fill) << c.slot;
        EXPECT_EQ(slot.rewardButtonImage->GetColor(),
                  c.claimable ? Screen().RewardButtonNormalColor() : Screen().RewardButtonLockedColor())
            << c.slot;
        EXPECT_EQ(slot.rewardText->GetText(), Money(c.reward)) << c.slot;
    }
    EXPECT_EQ(Slot(OpenMysteryBoxes).nameText->GetText(), Merge::Game::AchievementDefs().OpenMysteryBoxes().Name);

    PressReward(BuyPieces);  // 7 of 10: nothing happens, not even a sound
    Step(3);
    EXPECT_EQ(Coins(), 0.0f);
    EXPECT_EQ(Data().Progress.BoughtPieces.Redeemed, 0);
    EXPECT_EQ(PlayingCount("claimReward"), 0);
    EXPECT_EQ(PlayingCount("clickButton"), 0);
    // A scale still at 1 shows that the locked button did not start a press animation either.
    EXPECT_EQ(Slot(BuyPieces).rewardButton->GetTransform()->LocalScale().x, 1.0f);
}

TEST_F(AchievementsTest, ACatchUpClaimsEachMilestoneAtTheProductionOfTheMoment) {
    Merge::GameData state = DoneState();
    state.Board.Tiles[16] = 3;                 // 4.8 a second
    state.Board.Tiles[17] = 5;                 // 25.6 a second
    state.Progress.BoughtPieces = {50, 2, 0};  // two milestones reached, none claimed
    LaunchWithoutProduction(state);
    // Both pieces together make 4.8 + 25.6 = 30.4 a second, so the first milestone pays 30.4 * 120
    // = 3648 coins.
    const float rich = TheBoard().CoinsProduction();
    OpenScreen();
    EXPECT_EQ(Slot(BuyPieces).rewardText->GetText(), Money(rich * 120));

    PressReward(BuyPieces);
    EXPECT_EQ(Coins(), rich * 120);
    EXPECT_EQ(Data().Progress.BoughtPieces.Redeemed, 1);
    EXPECT_EQ(PlayingCount("claimReward"), 1);
    // One press claims one milestone. The slot moves straight on to the second, whose goal of 50
    // is already met, and offers 600 seconds of production.
    EXPECT_EQ(Slot(BuyPieces).progressText->GetText(), "50/50");
    EXPECT_EQ(Slot(BuyPieces).rewardText->GetText(), Money(rich * 600));

    // Lowers the rate to 4.8 between the slot's refresh and the claim. The text goes on offering
    // 30.4 * 600 = 18240, but the claim pays 4.8 * 600 = 2880, for a balance of 6528.
    TheBoard().RemovePiece(TheBoard().GetTile(17));
    const float poor = TheBoard().CoinsProduction();
    ASSERT_LT(poor, rich);
    EXPECT_EQ(Slot(BuyPieces).rewardText->GetText(), Money(rich * 600)) << "the slot shows its last refresh";
    Run(1.0f);
    PressReward(BuyPieces);
    EXPECT_EQ(Coins(), rich * 120 + poor * 600) << "the claim pays the production of the moment";
    EXPECT_EQ(Data().Progress.BoughtPieces.Redeemed, 2);
    EXPECT_EQ(StarsLit(BuyPieces), 2);
    EXPECT_EQ(Medal(BuyPieces), 2);
    EXPECT_EQ(Slot(BuyPieces).progressText->GetText(), "50/200");
    EXPECT_EQ(Slot(BuyPieces).rewardButtonImage->GetColor(), Screen().RewardButtonLockedColor());

    // Past the second claim's chime, so that only a new one would count.
    Run(std::max(1.0f, Merge::Game::Sounds().ClaimReward()->Length() + 0.1f));
    PressReward(BuyPieces);
    EXPECT_EQ(Data().Progress.BoughtPieces.Redeemed, 2) << "the third milestone is not reached";
    EXPECT_EQ(PlayingCount("claimReward"), 0);
}

TEST_F(AchievementsTest, TheThirdClaimShowsThreeStarsAndTheThirdMedalAndOffersNothingMore) {
    Merge::GameData state = DoneState();
    state.Board.Tiles[16] = 3;
    // All three milestones are reached and two claimed, so a single press takes the last one.
    state.Progress.MergesDone = {5000, 3, 2};
    LaunchWithoutProduction(state);
    OpenScreen();
    EXPECT_EQ(StarsLit(DoMerges), 2);
    EXPECT_EQ(Medal(DoMerges), 2);

    PressReward(DoMerges);
    // Reading the rate after the press is fine, as a claim changes the balance and not the board:
    // 4.8 * 1200 = 5760.
    const float paid = TheBoard().CoinsProduction() * 1200;
    EXPECT_EQ(Coins(), paid);
    EXPECT_EQ(Data().Progress.MergesDone.Redeemed, 3);
    EXPECT_EQ(StarsLit(DoMerges), 3);
    EXPECT_EQ(Medal(DoMerges), 3);
    EXPECT_FALSE(Slot(DoMerges).descriptionText->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Slot(DoMerges).progressBar->ActiveSelf());
    EXPECT_FALSE(Slot(DoMerges).rewardButton->GetGameObject()->ActiveSelf());

    // The button is hidden by now, so the handler is called directly; it has to refuse by itself
    // when no milestone remains.
    Slot(DoMerges).OnRewardButtonClick();
    EXPECT_EQ(Coins(), paid);
    EXPECT_EQ(Data().Progress.MergesDone.Redeemed, 3);
}

TEST_F(AchievementsTest, OpeningClearsTheMarkerUntilTheNextMilestone) {
    Merge::GameData state = DoneState();
    // The marker follows this stored flag at launch, even though 99 taps have reached no milestone
    // yet.
    state.Progress.AchievementsCTA = true;
    state.Progress.BoxTapped = {99, 0, 0};
    StoreState(state);
    Launch();
    Engine::GameObject* marker = Merge::Game::UIBoard()->achievementsCallToActionObject;
    EXPECT_TRUE(marker->ActiveSelf());

    OpenScreen();
    EXPECT_FALSE(marker->ActiveSelf()) << "opening clears it, claimed or not";
    EXPECT_FALSE(Data().Progress.AchievementsCTA);
    Tap(WidgetScreenCentre("UIAchievements/closeButton"));
    Run(0.25f);
    ASSERT_FALSE(Screen().IsOpen());

    Tap(WidgetScreenCentre("UIBoard/boxButton"));  // the hundredth tap
    // Checked before the screen opens again, because opening would clear the marker. The tap
    // raised the count from 99 to 100, which meets the first goal, and the button colour below
    // confirms that the reward can be claimed.
    EXPECT_TRUE(marker->ActiveSelf());
    OpenScreen();
    EXPECT_EQ(Slot(TapBox).rewardButtonImage->GetColor(), Screen().RewardButtonNormalColor());
}

}  // namespace
