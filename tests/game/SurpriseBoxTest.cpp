/*
 * Plays the surprise box popup in a running game: a tap on the box's tile starts a spin, the spin
 * shows a piece, and each watched ad raises that piece by one level and spins again. The box stays
 * closed on its tile until the popup closes, and only then does the tile take the level shown. The
 * helpers have to be used in that order: launch with a box, tap it, let the spin end, and then
 * watch ads or close. Buttons of the popup don't respond during a spin.
 */
#include <gtest/gtest.h>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Game.h"
#include "game/ThirdParties/AdsController.h"
#include "game/Tile.h"
#include "game/UI/UISurpriseBox.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Sdk::MobileAds::Sandbox;
using TestSupport::PlayingCount;
using TestSupport::WidgetScreenCentre;

// Index into the board's tiles, used both to place the box and to read what has become of it.
constexpr int boxTile = 16;

class SurpriseBoxTest : public TestSupport::GameTest {
protected:
    // A surprise box of that level on a board whose highest discovery is H.
    void LaunchWithBox(int highest, int16_t level) {
        // A box is stored as 300 plus its level, so level 3 is 303. Once opened, the tile holds
        // the bare level, 3, which is how the tests tell a waiting box from an opened one.
        Merge::GameData state = DoneState({{boxTile, static_cast<int16_t>(300 + level)}});
        state.HighestPieceDiscovered = highest;
        StoreState(state);
        Launch();
        Run(1.5f);  // the roulette's ad has loaded
    }
    Merge::UISurpriseBox& Popup() const { return *Merge::Game::UISurpriseBox(); }
    bool Open() const { return Popup().GetGameObject()->ActiveSelf(); }
    bool Maxed() const { return Popup().MaxedPieceObjects->ActiveInHierarchy(); }
    bool CanUpgrade() const { return Popup().CanUpgradePieceObjects->ActiveInHierarchy(); }
    int16_t TileCode() { return Tiles()[boxTile]; }

    void TapBox() {
        Tap(TileScreen(boxTile));
        ASSERT_TRUE(Open());
    }
    // The whole spin, 1.18 s, and a little.
    void Spin() { Run(1.25f); }
    // Needs a finished spin and an upgrade on offer. The steps between the reward and the close
    // let the game pay the reward while the ad is still up, and those after the close let it react
    // to the closing.
    void WatchAnAd() {
        Tap(WidgetScreenCentre("UISurpriseBox/adButton"));
        for (int i = 0; i < 120 && !Sandbox::IsShowing(); ++i) Step();
        ASSERT_TRUE(Sandbox::IsShowing());
        while (!Sandbox::ShownAdWatched()) Step();
        Step(2);
        Sandbox::Close();
        Step(2);
    }
};

// Looks at the popup twice, about 0.5 s and 1.2 s after the tap, on either side of the spin's end
// at 1.18 s. The close button is tried in the first half, when it must do nothing.
TEST_F(SurpriseBoxTest, ATapSpinsTheRouletteAndLeavesTheBoxClosedUntilThePopupCloses) {
    LaunchWithBox(10, 3);
    TapBox();
    EXPECT_EQ(PlayingCount("roulette"), 1);
    EXPECT_FALSE(Popup().canvasGroup->Interactable()) << "nothing responds while it spins";
    EXPECT_TRUE(Popup().rotatingRoulette->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Popup().pieceTransform->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Popup().postRouletteCanvasGroup->Alpha(), 0.0f) << "the offers come after the spin";
    Run(0.5f);
    Tap(WidgetScreenCentre("UISurpriseBox/closeButton"));
    EXPECT_TRUE(Open()) << "the close button waits for the spin";
    Run(0.7f);
    EXPECT_TRUE(Popup().canvasGroup->Interactable());
    EXPECT_FALSE(Popup().rotatingRoulette->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Popup().pieceTransform->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Popup().pieceNameText->GetText(), Merge::Game::Sprites().Pieces()[3].Name);
    EXPECT_EQ(Popup().pieceImage->GetSprite(), Merge::Game::Sprites().Pieces()[3].Sprite);
    EXPECT_EQ(PlayingCount("rouletteEnd"), 1);
    EXPECT_EQ(TileCode(), 303) << "the box waits on its tile";
    // The offers fade in after the spin, so their full opacity is checked only after this further
    // wait.
    Run(0.3f);
    EXPECT_FLOAT_EQ(Popup().postRouletteCanvasGroup->Alpha(), 1.0f);
}

// The ceiling is the highest discovery less four. With 10 discovered a box of level 3 can climb to
// 6, which takes three ads; with 12 the ceiling is 8, so a box of level 2 is still open to
// upgrades after reaching 4.
TEST_F(SurpriseBoxTest, EachPaidUpgradeRaisesTheLevelUpToTheCeilingAndCounts) {
    const struct {
        int highest;
        int16_t level;
        int ads;        // watched
        int16_t final;  // level shown at the end
        bool maxedAtEnd;
    } cases[] = {
        {10, 3, 3, 6, true},  // three upgrades to H - 4
        {10, 3, 1, 4, false},
        {10, 6, 0, 6, true},  // already at the ceiling after the first spin
        {12, 2, 2, 4, false},
    };
    for (const auto& c : cases) {
        LaunchWithBox(c.highest, c.level);
        TapBox();
        Spin();
        EXPECT_EQ(Maxed(), c.level >= c.highest - 4) << "H " << c.highest << " level " << c.level;
        EXPECT_EQ(CanUpgrade(), !Maxed());
        for (int i = 0; i < c.ads; ++i) {
            WatchAnAd();
            // The level rises as soon as the reward is paid, before the new spin has shown it.
            EXPECT_EQ(Popup().PieceLevel(), c.level + i + 1);
            EXPECT_FALSE(Popup().canvasGroup->Interactable()) << "spinning again after a paid upgrade";
            Spin();
        }
        EXPECT_EQ(Popup().PieceLevel(), c.final);
        EXPECT_EQ(Popup().pieceNameText->GetText(), Merge::Game::Sprites().Pieces()[static_cast<size_t>(c.final)].Name);
        EXPECT_EQ(Maxed(), c.maxedAtEnd);
        // Every case stores a fresh state, so the counter starts at zero and must equal the ads
        // watched in this case alone.
        EXPECT_EQ(Data().Progress.UpgradedPieces.Progress, c.ads);

        Tap(WidgetScreenCentre("UISurpriseBox/closeButton"));
        // Read straight after the tap, with the closing animation still running: the tile changes
        // at the start of the closing, not at its end.
        EXPECT_EQ(TileCode(), c.final) << "opened at once into the level shown";
        EXPECT_EQ(Data().Progress.OpenedBoxes.Progress, 1);
        EXPECT_EQ(Data().Progress.OpenedMysteryBoxes.Progress, 1);
        EXPECT_EQ(PlayingCount("closePopup"), 1);
        Run(0.25f);
        EXPECT_FALSE(Open());
        Quit();
    }
}

TEST_F(SurpriseBoxTest, AnAdClosedEarlyUpgradesNothing) {
    LaunchWithBox(10, 3);
    TapBox();
    Spin();
    Tap(WidgetScreenCentre("UISurpriseBox/adButton"));
    for (int i = 0; i < 120 && !Sandbox::IsShowing(); ++i) Step();
    // Long enough for the ad to be on screen but too short to earn the reward. The 6 s after the
    // close would reveal a payment that came late.
    Run(2.0f);
    Sandbox::Close();
    Run(6.0f);
    EXPECT_EQ(Popup().PieceLevel(), 3);
    EXPECT_EQ(Data().Progress.UpgradedPieces.Progress, 0);
    EXPECT_TRUE(CanUpgrade());
}

// The box opens when the popup closes, so an upgrade ad that has not come by then could only be watched for
// nothing: closing takes the request back, and the ad stays loaded for the next box.
TEST_F(SurpriseBoxTest, ClosingWhileTheUpgradeAdLoadsTakesTheRequestBack) {
    // Set before the launch so that it holds for the first loads. After about 1.5 s of start-up
    // and 1.25 s of spin the ad is still far from ready, and the tap on the ad button has to wait
    // for it.
    Sandbox::SetLatency(15.0);
    LaunchWithBox(10, 3);
    TapBox();
    Spin();
    Tap(WidgetScreenCentre("UISurpriseBox/adButton"));
    Run(11.0f);  // the overlay gave up waiting
    Tap(WidgetScreenCentre("UISurpriseBox/closeButton"));
    Run(0.3f);
    ASSERT_FALSE(Open());
    EXPECT_EQ(TileCode(), 3) << "the box opened into the level shown";
    Engine::LogCapture log;
    // About 14 s have passed since the launch, so the 15 s load ends within this run, well after
    // the popup has gone. The log is captured from here on to show that the late arrival raises no
    // error.
    Run(10.0f);  // the late ad has loaded
    EXPECT_FALSE(Sandbox::IsShowing()) << "no ad pops up for a popup that is gone";
    EXPECT_EQ(Data().Progress.UpgradedPieces.Progress, 0);
    EXPECT_EQ(TileCode(), 3);
    const auto& zone = Merge::Game::Ads().Rewardeds().at(
        Merge::Game::ThirdpartiesConfig().Ads().Rewarded(Merge::RewardedZone::Roulette));
    EXPECT_TRUE(zone.IsLoaded) << "kept for the next surprise box";
    EXPECT_FALSE(zone.ShowOnFetched);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0);
}

}  // namespace
