/*
 * Checks the settings popup with its credits and accessibility pages, mostly by tapping its
 * widgets in a running game. A tap changes the live record at once, and with it volumes, icons,
 * text size or motion; the store gets the change at the next save, so tests of lasting settings
 * quit and launch again. Many tests store a state, launch, open the popup from the board and then
 * click by widget path. Audio output, consent answers, overlays and the debug log flag live
 * outside the game object, so tests that touch them have to put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/InputOverlays.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/Tile.h"
#include "game/UI/DesktopKeys.h"
#include "game/UI/MergeButton.h"
#include "game/UI/Screens.h"
#include "game/UI/UIDebug.h"
#include "game/UI/UISettings.h"
#include "ostrel/Audio/AudioManager.h"
#include "sdk/MobileAds/ConsentInformation.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/AudioFakes.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Ostrel::Audio::AudioManager;

class SettingsTest : public TestSupport::GameTest {
protected:
    // Stores a finished tutorial as the default. A test that needs other values stores its own
    // state over this one before it launches.
    void SetUp() override {
        GameTest::SetUp();
        StoreState(DoneState());
    }
    void TearDown() override {
        // The recording output is a local of one test and is gone by now, so the engine has to let
        // go of it before the base class ends the game.
        Engine::AudioOutput::SetCurrent(nullptr);
        Content::SetDebugLogShown(false);
        GameTest::TearDown();
    }

    Merge::UISettings& Settings() const { return *Merge::Game::UISettings(); }
    // The popup takes input only once its fade is over, which the quarter second covers; a click
    // made earlier could be lost.
    void Open() {
        Click("UIBoard/settingsButton");
        Run(0.25f);
        ASSERT_TRUE(Settings().canvasGroup->Interactable());
    }
    // Runs no extra time after the tap, unlike a full open or close, so a test can look at a page
    // while it is still fading in.
    void Click(const std::string& path) {
        Engine::GameObject* widget = Engine::GameObject::Find(path);
        ASSERT_NE(widget, nullptr) << path;
        Tap(TestSupport::WidgetScreenCentre(widget));
    }
    // Which picture each switch shows: true for the on picture.
    bool SoundIconOn() const { return Settings().soundIconImage->GetSprite() == Settings().audioOnSprite; }
    // Compares with the same on picture as the sound switch, since both switches share one pair.
    bool MusicIconOn() const { return Settings().musicIconImage->GetSprite() == Settings().audioOnSprite; }
    // Needed beside the two checks above, which say off for any picture that is not the on one,
    // even a wrong or missing one.
    bool IconsAreThePair() const {
        for (const auto* image : {Settings().soundIconImage, Settings().musicIconImage})
            if (image->GetSprite() != Settings().audioOnSprite && image->GetSprite() != Settings().audioOffSprite)
                return false;
        return true;
    }
};

TEST_F(SettingsTest, TheHudButtonOpensItAndTheCrossClosesIt) {
    Launch();
    EXPECT_FALSE(Settings().IsOpen()) << "hidden until asked for";
    Open();
    EXPECT_TRUE(Settings().IsOpen());
    EXPECT_FALSE(Settings().creditsPanel->IsOpen()) << "the credits page stays shut with the popup";
    Click("UISettings/closeButton");
    Run(0.25f);
    EXPECT_FALSE(Settings().IsOpen());
}

TEST_F(SettingsTest, SoundOffSilencesSoundingEffectsAndOnGivesEveryEffectFullVolume) {
    Launch();
    Open();
    // Two effects are started before the switch is used, so that there are sounding sources for it
    // to silence.
    AudioManager::PlaySFX(Merge::Game::Sounds().MergePiece());
    AudioManager::PlaySFX(Merge::Game::Sounds().ClaimReward());
    ASSERT_GE(AudioManager::SFXSources().size(), 2u);

    Click("UISettings/soundButton");
    EXPECT_FALSE(Data().Settings.Sound);
    int sounding = 0;
    for (const auto& source : AudioManager::SFXSources()) {
        EXPECT_EQ(source->Volume(), 0.0f) << "every effect source, the sounding ones too";
        if (source->IsPlaying()) ++sounding;
    }
    // At least the two started above; the popup's own sounds can add to the count.
    EXPECT_GE(sounding, 2) << "silenced, not stopped";
    EXPECT_EQ(AudioManager::MusicSource()->Volume(), 0.6f) << "the music has a switch of its own";

    Click("UISettings/soundButton");
    EXPECT_TRUE(Data().Settings.Sound);
    for (const auto& source : AudioManager::SFXSources()) EXPECT_EQ(source->Volume(), 1.0f);
}

TEST_F(SettingsTest, MusicOffAndOnBringsBackSixTenthsWithoutRestartingTheTrack) {
    TestSupport::RecordingOutput output;
    // Has to be in place before Launch, because the music starts there and its first play must be
    // recorded.
    Engine::AudioOutput::SetCurrent(&output);
    Launch();
    Open();
    Engine::AudioSource* music = AudioManager::MusicSource();
    ASSERT_NE(music, nullptr);
    // A copy of the count after launch. If it is unchanged at the end and no stop was recorded,
    // the switch worked through the volume alone.
    const int plays = output.plays[music];
    ASSERT_EQ(plays, 1);

    Click("UISettings/musicButton");
    EXPECT_FALSE(Data().Settings.Music);
    EXPECT_EQ(music->Volume(), 0.0f);
    Run(0.5f);
    Click("UISettings/musicButton");
    EXPECT_TRUE(Data().Settings.Music);
    EXPECT_EQ(music->Volume(), 0.6f);
    EXPECT_EQ(output.plays[music], plays) << "the track goes on from where it was";
    EXPECT_EQ(output.stops[music], 0);
}

TEST_F(SettingsTest, TheIconsFollowTheSavedFlagsOnShowAndAfterEverySwitch) {
    // All four pairs of flags. The two mixed ones would show it if a switch read or changed the
    // other's flag.
    const struct {
        bool sound;
        bool music;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        Merge::GameData state = DoneState();
        state.Settings.Sound = c.sound;
        state.Settings.Music = c.music;
        StoreState(state);
        Launch();
        // Checked before the popup is opened, so the volume comes from loading and not from the
        // popup.
        EXPECT_EQ(AudioManager::MusicSource()->Volume(), c.music ? 0.6f : 0.0f)
            << "the saved flags rule from the start";
        Open();
        ASSERT_TRUE(IconsAreThePair()) << "both switches use the one pair of pictures";
        EXPECT_EQ(SoundIconOn(), c.sound);
        EXPECT_EQ(MusicIconOn(), c.music);
        Click("UISettings/soundButton");
        EXPECT_EQ(SoundIconOn(), !c.sound);
        EXPECT_EQ(MusicIconOn(), c.music);
        Click("UISettings/musicButton");
        EXPECT_EQ(SoundIconOn(), !c.sound);
        EXPECT_EQ(MusicIconOn(), !c.music);

        // Changed behind the popup's back (the mute key works without it): the next Show reads the flags anew.
        Data().Settings.Sound = c.sound;
        Data().Settings.Music = c.music;
        Click("UISettings/closeButton");
        Run(0.25f);
        Open();
        EXPECT_EQ(SoundIconOn(), c.sound);
        EXPECT_EQ(MusicIconOn(), c.music);
        // Quitting saves, so it has to come before the next round stores its own state.
        Quit();
    }
}

TEST_F(SettingsTest, TheSwitchesChangeTheStateInMemoryAndTheNextSaveKeepsThem) {
    Launch();
    Open();
    Click("UISettings/soundButton");
    Click("UISettings/musicButton");
    Quit();  // saves at quit
    Launch();
    EXPECT_FALSE(Data().Settings.Sound);
    EXPECT_FALSE(Data().Settings.Music);
    EXPECT_EQ(AudioManager::MusicSource()->Volume(), 0.0f);
}

TEST_F(SettingsTest, TheCreditsPageOpensAndClosesWithThePopupSounds) {
    Launch();
    Open();
    Run(1.0f);  // the popup's own open sound has ended
    // The baseline of zero makes the count of one after the click belong to the credits page.
    ASSERT_EQ(TestSupport::PlayingCount("openPopup"), 0);
    Click("UISettings/creditsButton");
    EXPECT_TRUE(Settings().creditsPanel->IsOpen());
    EXPECT_EQ(TestSupport::PlayingCount("openPopup"), 1);
    // Looked at straight after the click, while the page is still fading; a quarter second later
    // it is fully opaque.
    EXPECT_LT(Settings().creditsPanel->canvasGroup->Alpha(), 0.5f) << "it fades in on its own";
    Run(0.25f);
    EXPECT_EQ(Settings().creditsPanel->canvasGroup->Alpha(), 1.0f);
    const std::string credits =
        Engine::GameObject::Find("UISettings/creditsText")->GetComponent<Engine::Text>()->GetText();
    // A sample of the names the credits have to hold; a test-only library must be absent.
    for (const char* library : {"SDL2", "OpenSSL", "nlohmann/json", "libcurl", "DejaVu"})
        EXPECT_NE(credits.find(library), std::string::npos) << library;
    EXPECT_EQ(credits.find("GoogleTest"), std::string::npos) << "only what ships";

    ASSERT_EQ(TestSupport::PlayingCount("closePopup"), 0);
    Click("UISettings/closeCreditsButton");
    EXPECT_EQ(TestSupport::PlayingCount("closePopup"), 1);
    Run(0.25f);
    EXPECT_FALSE(Settings().creditsPanel->IsOpen());
    EXPECT_TRUE(Settings().IsOpen()) << "back on the settings";
}

TEST_F(SettingsTest, TheLinkButtonsOpenTheStorePageAndThePrivacyPolicy) {
    Launch();
    Open();
    Click("UISettings/rateUsButton");
    Click("UISettings/privacyPolicyButton");
    // The order matters: the list is compared as a whole, store page first, as the buttons were
    // clicked. It also shows that no third address was opened.
    const std::vector<std::string> expected = {"market://details?id=" + Engine::Application::Identifier(),
                                               Merge::Game::ThirdpartiesConfig().PrivacyPolicyUrl()};
    EXPECT_EQ(Engine::Application::OpenedURLs(), expected);
    EXPECT_TRUE(Settings().IsOpen()) << "the links leave the popup open";
}

// A browser opens no market link: the button leads to the store's web page there, and is gone where the
// configuration names none.
TEST_F(SettingsTest, InABrowserRateUsOpensTheStoresWebPageOrIsHidden) {
    // Set before Launch, so the game starts up as it would in a browser.
    Engine::Application::SetOpensStoreLinks(false);
    Launch();
    Open();
    ASSERT_TRUE(Settings().rateUsButton->GetGameObject()->ActiveInHierarchy());
    Click("UISettings/rateUsButton");
    EXPECT_EQ(Engine::Application::LastOpenedURL(),
              "https://play.google.com/store/apps/details?id=" + Engine::Application::Identifier());

    // The flag picks one of the two addresses, and the identifier is added to its end. There is no
    // falling back: an empty pick gives an empty page even when the other address is set, as the
    // last two rows show.
    const struct {
        bool opensStoreLinks;
        std::string storeUrl, storeWebUrl, expected;
    } cases[] = {
        {true, "market://details?id=", "https://store.example/app?id=", "market://details?id=com.ostrel.x"},
        {false, "market://details?id=", "https://store.example/app?id=", "https://store.example/app?id=com.ostrel.x"},
        {false, "market://details?id=", "", ""},
        {true, "", "https://store.example/app?id=", ""},
    };
    for (const auto& c : cases) {
        // The choice of address is tried on a bare config, with no need to launch a game for each
        // row.
        Merge::ThirdpartiesConfig config;
        config.storeUrl = c.storeUrl;
        config.storeWebUrl = c.storeWebUrl;
        Engine::Application::SetOpensStoreLinks(c.opensStoreLinks);
        EXPECT_EQ(config.StorePage("com.ostrel.x"), c.expected) << c.opensStoreLinks << " " << c.storeWebUrl;
    }
}

// "Privacy choices" is offered once the player has answered the consent form, and brings the form back: a player
// who declined can change their mind.
TEST_F(SettingsTest, PrivacyChoicesComeWithAnAnswerToTheConsentFormAndBringItBack) {
    using Sdk::MobileAds::Sandbox;
    // Consent is kept outside the game's own record, so storing a fresh state does not clear it.
    Sdk::MobileAds::ConsentInformation::Reset();
    Launch();
    Open();
    EXPECT_FALSE(Settings().privacyChoicesButton->GetGameObject()->ActiveSelf()) << "no answer to change";
    Click("UISettings/closeButton");
    Run(0.25f);
    // The consent question is asked at launch, so the new answer below needs a new run to take
    // effect.
    Quit();

    Sandbox::SetConsentUpdateAnswer(Sdk::MobileAds::ConsentUpdateAnswer::Required);
    Launch();
    // Time for the update to arrive and the form to come up; the test must not answer before it
    // shows.
    Run(1.0f);
    ASSERT_TRUE(Sandbox::State().FormShowing);
    ASSERT_TRUE(Sandbox::AnswerForm(Sdk::MobileAds::FormAnswer::Decline));
    Run(3.0f);
    EXPECT_FALSE(Sandbox::State().FormShowing) << "a decline is an answer";
    Open();
    ASSERT_TRUE(Settings().privacyChoicesButton->GetGameObject()->ActiveInHierarchy());
    Click("UISettings/privacyChoicesButton");
    // Steps only two frames, as the form is expected almost at once when the player asks for it.
    Step(2);
    ASSERT_TRUE(Sandbox::State().FormShowing);
    ASSERT_TRUE(Sandbox::AnswerForm(Sdk::MobileAds::FormAnswer::Accept));
    Step(2);
    EXPECT_EQ(Sandbox::State().Consent, Sdk::MobileAds::ConsentStatus::Obtained);
    // The second answer replaces the first: the player declined before and has personalised ads
    // after accepting.
    EXPECT_TRUE(Sandbox::State().PersonalisedAds);
    EXPECT_TRUE(Settings().IsOpen()) << "back on the settings";
    // Clears the answer again, so that later tests do not start with consent given.
    Sdk::MobileAds::ConsentInformation::Reset();
}

TEST_F(SettingsTest, TheVersionLineIsTheBuildsVersion) {
    Launch();
    Open();
    EXPECT_EQ(Settings().versionText->GetText(), "Version " + Engine::Application::Version());
}

// Whatever lies over the game (an SDK's overlay, asked through the engine) holds the back key; the credits close
// before the settings.
bool overlayUp = false;

TEST_F(SettingsTest, TheBackKeyClosesTheCreditsThenTheSettingsUnlessAnOverlayTakesTheInput) {
    // This test does not remove the overlay again, so the callback reads a variable at namespace
    // scope that outlives the test body. For the same reason the flag has to go back to false:
    // left true, it would hold the back key for later tests in this process.
    Engine::InputOverlays::Add([] { return overlayUp; });
    Launch();
    Open();
    Click("UISettings/creditsButton");
    Run(0.25f);
    ASSERT_TRUE(Settings().creditsPanel->IsOpen());
    overlayUp = true;
    Merge::DesktopKeys::CloseTopmostPopup();
    // The overlay stays up while a close would have played out, so a popup merely slow to close is
    // not taken for one that was held.
    Run(0.25f);
    overlayUp = false;
    EXPECT_TRUE(Settings().creditsPanel->IsOpen()) << "held by the overlay";
    // The same call as before, now with the overlay down; it takes one layer for each press, the
    // credits first.
    Merge::DesktopKeys::CloseTopmostPopup();
    Run(0.25f);
    EXPECT_FALSE(Settings().creditsPanel->IsOpen());
    EXPECT_TRUE(Settings().IsOpen());
    Merge::DesktopKeys::CloseTopmostPopup();
    Run(0.25f);
    EXPECT_FALSE(Settings().IsOpen());
}

// The page keeps one history entry for each press of the back key there is to close.
TEST_F(SettingsTest, TheBackLevelsCountTheSettingsAndItsCreditsAsTwo) {
    Launch();
    // The count has to match what the back key can close: 0 on the board, 1 with the settings
    // open, 2 with the credits over them, and down again one by one.
    EXPECT_EQ(Merge::BackLevels(), 0);
    Open();
    EXPECT_EQ(Merge::BackLevels(), 1);
    Click("UISettings/creditsButton");
    Run(0.25f);
    EXPECT_EQ(Merge::BackLevels(), 2);
    Merge::DesktopKeys::CloseTopmostPopup();
    Run(0.25f);
    EXPECT_EQ(Merge::BackLevels(), 1);
    Merge::DesktopKeys::CloseTopmostPopup();
    Run(0.25f);
    EXPECT_EQ(Merge::BackLevels(), 0);
}

TEST_F(SettingsTest, TheMuteKeySwitchesBothTogetherThroughTheSwitches) {
    // If either of the two is on, the key turns both off; only when both are off does it turn both
    // on. A mixed pair is therefore not swapped: sound on and music off becomes both off.
    const struct {
        bool sound, music;
        bool soundAfter, musicAfter;
    } cases[] = {
        {true, true, false, false},
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, true},
    };
    for (const auto& c : cases) {
        Merge::GameData state = DoneState();
        state.Settings.Sound = c.sound;
        state.Settings.Music = c.music;
        StoreState(state);
        Launch();
        Open();
        Engine::Input::ReportKeyDown(Engine::KeyCode::M);
        // The key is handled in the frame after it is reported, so a step is needed before
        // looking.
        Step();
        EXPECT_EQ(Data().Settings.Sound, c.soundAfter);
        EXPECT_EQ(Data().Settings.Music, c.musicAfter);
        EXPECT_EQ(SoundIconOn(), c.soundAfter) << "the open popup shows it";
        EXPECT_EQ(MusicIconOn(), c.musicAfter);
        EXPECT_EQ(AudioManager::MusicSource()->Volume(), c.musicAfter ? 0.6f : 0.0f);
        for (const auto& source : AudioManager::SFXSources()) EXPECT_EQ(source->Volume(), c.soundAfter ? 1.0f : 0.0f);
        // A further frame with no new key report; a key still read as pressed would switch
        // everything back here.
        Step();
        EXPECT_EQ(Data().Settings.Sound, c.soundAfter) << "one press, one switch";
        Quit();
    }
}

TEST_F(SettingsTest, TheDebugLogIsHiddenUnlessAskedForAndF3TogglesIt) {
    Launch();
    // Belongs to this launch only. After the relaunch below the object is looked up again instead
    // of reusing the pointer.
    Engine::GameObject* log = Merge::Game::UIDebug()->GetGameObject();
    EXPECT_FALSE(log->ActiveSelf()) << "players never see it by default";
    // The first press shows the log and the second hides it.
    for (bool shown : {true, false}) {
        Engine::Input::ReportKeyDown(Engine::KeyCode::F3);
        Step();
        EXPECT_EQ(log->ActiveSelf(), shown);
    }
    Quit();
    // Set before Launch, as the log's first state is settled while the game starts. TearDown turns
    // the flag off again.
    Content::SetDebugLogShown(true);  // --debug-log
    Launch();
    EXPECT_TRUE(Merge::Game::UIDebug()->GetGameObject()->ActiveSelf());
}

// The accessibility page: each switch changes what it says at once, is saved, and comes back after a restart.
TEST_F(SettingsTest, TheAccessibilityPageSwitchesAreAppliedAtOnceAndKept) {
    Merge::GameData state = DoneState({{16, 3}, {17, 3}, {18, 5}});
    StoreState(state);
    // A handler that does nothing is enough to make the device count as able to buzz, which is
    // what brings the vibration button up.
    Engine::Application::SetVibrationHandler([](int) {});
    Launch();
    Open();
    Click("UISettings/accessibilityButton");
    Run(0.3f);
    ASSERT_TRUE(Settings().accessibilityPanel->IsOpen());
    EXPECT_TRUE(Engine::GameObject::Find("UISettings/vibrationButton")) << "shown where the device can buzz";

    // Looks the tile up on each call, so it still works after the relaunch, when the board and its
    // pieces are new. The tile must hold a piece.
    auto badgeShown = [this](int tile) { return TheBoard().GetTile(tile)->Piece()->levelBadge->ActiveSelf(); };
    EXPECT_FALSE(badgeShown(16));
    Click("UISettings/levelNumbersButton");
    EXPECT_TRUE(badgeShown(16) && badgeShown(18)) << "every piece shows its level";
    EXPECT_EQ(TheBoard().GetTile(18)->Piece()->levelText->Text(), "5");

    // The text size steps round its sizes; the canvas draws every label at it.
    const Engine::Canvas* canvas = Settings().GetGameObject()->GetComponentInParent<Engine::Canvas>();
    // From the default of 100 the taps give 125, 150, then round to 100 and on to 125. The fourth
    // tap leaves a size other than the default, so the check after the restart can tell a kept
    // size from a reset one.
    for (const int size : {125, 150, 100, 125}) {
        Click("UISettings/textSizeButton");
        EXPECT_EQ(Data().Settings.TextSize, size);
        // The setting is in per cent and the canvas scale is a factor: 125 becomes 1.25.
        EXPECT_FLOAT_EQ(canvas->TextScale(), static_cast<float>(size) / 100.0f);
        EXPECT_EQ(Settings().textSizeText->GetText(), std::to_string(size) + " %");
    }

    // Motion follows the device until the player switches it.
    Engine::Application::SetPrefersReducedMotion(true);
    EXPECT_TRUE(Merge::Game::ReducedMotion());
    // The switch turns over what is in force, not a stored flag. The device asks for reduced
    // motion, so the first tap chooses full motion and from then on overrides the device.
    Click("UISettings/reduceMotionButton");
    EXPECT_FALSE(Merge::Game::ReducedMotion()) << "the player's choice over the device's";
    EXPECT_EQ(Data().Settings.Motion, Merge::SettingsData::MotionFull);

    Click("UISettings/vibrationButton");
    EXPECT_FALSE(Data().Settings.Vibration);
    Click("UISettings/closeAccessibilityButton");
    Run(0.3f);
    Click("UISettings/closeButton");
    Run(0.3f);
    // Read after the popup clicks, so that only the merge below could raise it.
    const int buzzes = Engine::Application::Vibrations();
    // Merges the two level 3 pieces. The result lies on tile 17, which is why the badge is looked
    // for there after the restart.
    Drag(16, 17);
    EXPECT_EQ(Engine::Application::Vibrations(), buzzes) << "no buzz with vibration off";

    Quit();
    Launch();
    // Refers to the record of the new run; the one from before the restart is gone.
    const Merge::SettingsData& kept = Data().Settings;
    EXPECT_TRUE(kept.LevelNumbers);
    EXPECT_EQ(kept.TextSize, 125);
    EXPECT_EQ(kept.Motion, Merge::SettingsData::MotionFull);
    EXPECT_FALSE(kept.Vibration);
    EXPECT_TRUE(badgeShown(17)) << "the merged piece, loaded, shows its level";
    EXPECT_FLOAT_EQ(Settings().GetGameObject()->GetComponentInParent<Engine::Canvas>()->TextScale(), 1.25f);
}

// A merge buzzes once where the device can, and the highlight of equal pieces is told by its shape with level
// numbers on.
TEST_F(SettingsTest, AMergeBuzzesAndLevelNumbersMarkTheHighlightByShape) {
    // Three equal pieces: one to drag, one to drop it on, and the one on tile 18 to show the
    // highlight without being touched.
    Merge::GameData state = DoneState({{16, 3}, {17, 3}, {18, 3}});
    state.Settings.LevelNumbers = true;
    StoreState(state);
    Launch();
    const int before = Engine::Application::Vibrations();
    PointerDown(TileScreen(16));
    // Moves the pointer a little to start a drag while keeping the piece in the air, because the
    // highlight is looked at during the drag. The harness's Drag does the whole gesture in one
    // call and would leave no moment for it.
    PointerMove(TileScreen(16) + Engine::Vector2{30.0f, 0.0f});
    Step(3);
    ASSERT_TRUE(TheBoard().GetTile(18)->HighlightShown());
    EXPECT_EQ(TheBoard().GetTile(18)->highlightSpriteRenderer->GetSprite(), Merge::Game::Sprites().highlightMarked);
    // The pointer goes over the target and some frames pass before it is let go, so the board can
    // take in the new position.
    PointerMove(TileScreen(17));
    Step(3);
    PointerUp(TileScreen(17));
    Step(2);
    // Two pieces of level 3 make one of level 4 on the tile where the piece was dropped.
    EXPECT_EQ(Tiles()[17], 4);
    // Exactly one more: picking up the piece and showing the highlight must not buzz.
    EXPECT_EQ(Engine::Application::Vibrations(), before + 1);
}

}  // namespace
