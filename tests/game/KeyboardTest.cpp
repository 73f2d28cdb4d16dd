/*
 * Plays the game with key presses instead of a pointer and reads back where the focus is, what the
 * tutorial has reached and what was announced. TabTo walks the ring over buttons and ArrowTo walks
 * the marker over tiles; both send their presses through Key, which gives each one a frame. A test
 * moves the focus first and then presses Enter or Space to act on what is focused. The last test
 * drags a piece instead, since it is only about the words spoken for a merge.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Platform/Culture.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Tile.h"
#include "game/TutorialController.h"
#include "game/UI/Announcer.h"
#include "game/UI/KeyboardFocus.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Engine::KeyCode;
using Merge::Game;
using Merge::KeyboardFocus;
using Merge::TutorialState;

class KeyboardTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // No interstitial over the shop: the keys' matter here, not the ads'.
        Sdk::MobileAds::Sandbox::SetFill(Sdk::MobileAds::AdFormat::Interstitial, false);
    }
    // The press is only reported to the input; the step after it is the frame in which the game
    // reacts. So two calls are two separate presses.
    void Key(KeyCode key) {
        Engine::Input::ReportKeyDown(key);
        Step();
    }
    KeyboardFocus& Focus() const { return *KeyboardFocus::Instance(); }
    // Tab until the ring is on the control of that name, which must come within one round of the ring.
    void TabTo(const std::string& name) {
        // The bound turns a missing control into a failure instead of an endless loop. Only the
        // name is compared, so the walk stops at the first control so named.
        for (int i = 0; i < 60; ++i) {
            Key(KeyCode::Tab);
            const Engine::GameObject* ringed = Focus().FocusedControl();
            ASSERT_NE(ringed, nullptr);
            // The ring is drawn over the control it names.
            ASSERT_TRUE(Focus().controlRing->ActiveInHierarchy());
            ASSERT_EQ(Focus().controlRing->GetTransform()->Parent(), ringed->GetTransform());
            if (ringed->Name() == name) return;
        }
        FAIL() << "no " << name << " in the ring";
    }
    // Arrows from wherever the focus is to the tile, each step shown on the board.
    void ArrowTo(int tile) {
        // With no tile focused there is nothing to measure from, so one arrow brings the focus
        // onto the board first.
        if (!Focus().FocusedTile()) Key(KeyCode::Down);
        for (int i = 0; i < 20 && Focus().FocusedTile() != TheBoard().GetTile(tile); ++i) {
            const Merge::Tile* at = Focus().FocusedTile();
            ASSERT_NE(at, nullptr);
            // Rows are settled before columns. Tile 17 with five columns is row 3, column 2, so
            // from tile 18 (row 3, column 3) the one key needed is Left.
            const int row = tile / Merge::Board::MaxCols, col = tile % Merge::Board::MaxCols;
            Key(at->Row() < row   ? KeyCode::Down
                : at->Row() > row ? KeyCode::Up
                : at->Col() < col ? KeyCode::Right
                                  : KeyCode::Left);
            ASSERT_TRUE(Focus().tileMarker->ActiveInHierarchy());
            ASSERT_EQ(Focus().tileMarker->GetTransform()->Parent(), Focus().FocusedTile()->GetTransform());
        }
        ASSERT_EQ(Focus().FocusedTile(), TheBoard().GetTile(tile));
    }
};

TEST_F(KeyboardTest, TheWholeTutorialIsPlayedWithTheKeysAlone) {
    Launch();
    const Merge::TutorialController& tutorial = Game::Tutorial();
    ASSERT_EQ(tutorial.State(), TutorialState::Intro);
    Run(0.5f);
    TabTo("okButton");
    Key(KeyCode::Enter);
    ASSERT_EQ(tutorial.State(), TutorialState::DropBox1);

    Run(1.2f);
    EXPECT_FALSE(Focus().controlRing->ActiveInHierarchy()) << "the ring goes with its popup";
    ArrowTo(17);
    Key(KeyCode::Space);
    ASSERT_EQ(tutorial.State(), TutorialState::DropBox2);
    Run(1.2f);
    ArrowTo(18);
    Key(KeyCode::Enter);
    ASSERT_EQ(tutorial.State(), TutorialState::Merge);

    // Tile 18 now holds a piece, not a box, so Space picks it up as a tap would. The second Space,
    // on tile 17, merges the two.
    Key(KeyCode::Space);
    EXPECT_EQ(Merge::Board::SelectedTile, TheBoard().GetTile(18));
    ArrowTo(17);
    Key(KeyCode::Space);
    ASSERT_EQ(tutorial.State(), TutorialState::AcceptNewPiecePopup);
    EXPECT_EQ(TheBoard().GetTile(17)->Piece()->Level(), 2);
    const std::string said = Merge::Announcer::Take();
    EXPECT_NE(said.find("two Pebble merged into a Stone, level 2\nNew Piece! Stone"), std::string::npos) << said;

    Run(0.8f);
    TabTo("okButton");
    Key(KeyCode::Enter);
    ASSERT_EQ(tutorial.State(), TutorialState::TapBox);
    Run(0.5f);
    TabTo("boxButton");
    Key(KeyCode::Enter);
    EXPECT_TRUE(tutorial.IsDone());
}

TEST_F(KeyboardTest, AShopPurchaseWithTheKeysAlone) {
    // The separator is shared by the whole process, so the system's own is put back at the end for
    // the tests that follow.
    Engine::Culture::SetDecimalSeparator(".");
    Merge::GameData state = DoneState({{16, 6}});
    state.HighestPieceDiscovered = 6;
    state.Economy.Coins = 100000.0f;
    StoreState(state);
    Launch();
    TabTo("shopButton");
    Key(KeyCode::Space);
    Run(0.5f);
    TabTo("buyButton");
    // Searching from position 0 only makes this a prefix test: the label must begin with "Buy, ",
    // whatever price follows.
    EXPECT_EQ(KeyboardFocus::Label(Focus().FocusedControl()).rfind("Buy, ", 0), 0u);
    Key(KeyCode::Enter);
    EXPECT_LT(Data().Economy.Coins, 100000.0f);
    EXPECT_EQ(BoxesOnBoard(), 1);
    Engine::Culture::UseSystemDecimalSeparator();
}

TEST_F(KeyboardTest, AMergeIsSaidInWords) {
    StoreState(DoneState({{16, 3}, {17, 3}}));
    Launch();
    Drag(16, 17);
    EXPECT_NE(Merge::Announcer::Take().find("two Quartz merged into an Amethyst, level 4"), std::string::npos);
}

}  // namespace
