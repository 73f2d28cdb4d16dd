/*
 * Lets the player change the saved settings and reach the pages that go with them. The switch
 * handlers share one path: change the value in Game::Settings(), apply it where something must
 * react at once, redraw the controls from the settings, and mark the game dirty. The icons hold no
 * state of their own, so Show can refresh them at each opening and ToggleMute can work through the
 * ordinary button handlers. The remaining buttons open or close a panel, open a page outside the
 * game, or bring up the consent form.
 */
#include "game/UI/UISettings.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIMoveGame.h"
#include "ostrel/Audio/AudioManager.h"
#include "sdk/MobileAds/ConsentForm.h"
#include "sdk/MobileAds/ConsentInformation.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;

void UISettings::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    if (soundButton) soundButton->OnClick.Subscribe([this] { OnSoundButtonClick(); });
    if (musicButton) musicButton->OnClick.Subscribe([this] { OnMusicButtonClick(); });
    if (rateUsButton) rateUsButton->OnClick.Subscribe([this] { OnRateUsButtonClick(); });
    if (privacyPolicyButton) privacyPolicyButton->OnClick.Subscribe([this] { OnPrivacyPolicyButtonClick(); });
    if (creditsButton) creditsButton->OnClick.Subscribe([this] { OnCreditsButtonClick(); });
    if (privacyChoicesButton) privacyChoicesButton->OnClick.Subscribe([this] { OnPrivacyChoicesButtonClick(); });
    if (closeCreditsButton) closeCreditsButton->OnClick.Subscribe([this] { OnCloseCreditsButtonClick(); });
    if (accessibilityButton) accessibilityButton->OnClick.Subscribe([this] { OnAccessibilityButtonClick(); });
    if (closeAccessibilityButton)
        closeAccessibilityButton->OnClick.Subscribe([this] { OnCloseAccessibilityButtonClick(); });
    if (levelNumbersButton) levelNumbersButton->OnClick.Subscribe([this] { OnLevelNumbersButtonClick(); });
    if (reduceMotionButton) reduceMotionButton->OnClick.Subscribe([this] { OnReduceMotionButtonClick(); });
    if (textSizeButton) textSizeButton->OnClick.Subscribe([this] { OnTextSizeButtonClick(); });
    if (vibrationButton) vibrationButton->OnClick.Subscribe([this] { OnVibrationButtonClick(); });
    // The accessibility and credits pages have active flags of their own, so they are switched off
    // separately; otherwise they could appear together with the settings.
    if (accessibilityPanel) accessibilityPanel->GetGameObject()->SetActive(false);
    if (moveGameButton) moveGameButton->OnClick.Subscribe([this] { OnMoveGameButtonClick(); });
    GetGameObject()->SetActive(false);
    if (creditsPanel) creditsPanel->GetGameObject()->SetActive(false);
    if (versionText) versionText->SetText(Game::Strings().VersionCodeString);
}

// The controls are redrawn at each opening because settings can change while the popup is closed,
// for instance through ToggleMute. The rating button is hidden when there is no store page to
// open.
void UISettings::Show() {
    MergePanel::Show();
    SetSoundButton();
    SetMusicButton();
    SetAccessibilityButtons();
    if (rateUsButton) rateUsButton->GetGameObject()->SetActive(!StorePage().empty());
    // Offered once there is an answer to change; the consent service says when.
    namespace Consent = Sdk::MobileAds;
    if (privacyChoicesButton)
        privacyChoicesButton->GetGameObject()->SetActive(
            Consent::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
            Consent::PrivacyOptionsRequirementStatus::Required);
}

void UISettings::SetSoundButton() {
    if (soundIconImage) soundIconImage->SetSprite(Game::Settings().Sound ? audioOnSprite : audioOffSprite);
}

void UISettings::SetMusicButton() {
    if (musicIconImage) musicIconImage->SetSprite(Game::Settings().Music ? audioOnSprite : audioOffSprite);
}

// Motion is read through Game::ReducedMotion() and not from the stored field, so the icon shows
// what is in effect even before the player has chosen. The vibration label and button are looked
// up by name under the button's parent; a renamed object is skipped silently and would stay
// visible on a device that cannot vibrate.
void UISettings::SetAccessibilityButtons() {
    const SettingsData& settings = Game::Settings();
    auto set = [this](Engine::Image* icon, bool on) {
        if (icon) icon->SetSprite(on ? audioOnSprite : audioOffSprite);
    };
    set(levelNumbersIcon, settings.LevelNumbers);
    set(reduceMotionIcon, Game::ReducedMotion());
    set(vibrationIcon, settings.Vibration);
    if (textSizeText) textSizeText->SetText(std::to_string(settings.TextSize) + " %");
    // The switch and its name go together: their row.
    if (vibrationButton)
        for (const char* part : {"vibrationLabel", "vibrationButton"})
            if (Engine::Transform* t = vibrationButton->GetTransform()->Parent()->Find(part))
                t->GetGameObject()->SetActive(Engine::Application::CanVibrate());
}

void UISettings::OnAccessibilityButtonClick() {
    SetAccessibilityButtons();
    if (accessibilityPanel) accessibilityPanel->Show();
}

void UISettings::OnCloseAccessibilityButtonClick() {
    if (accessibilityPanel) accessibilityPanel->Hide();
}

void UISettings::OnLevelNumbersButtonClick() {
    SettingsData& settings = Game::Settings();
    settings.LevelNumbers = !settings.LevelNumbers;
    // The setting is flipped before the refresh, so the board redraws with the new value. There
    // may be no board, and then the setting is only saved.
    if (Merge::Board* board = Game::Board()) board->RefreshLevelNumbers();
    SetAccessibilityButtons();
    Game::MarkDirty();
}

// The new value is the opposite of what is in effect, not of what is stored. If motion is already
// reduced for whatever reason, the first click stores MotionFull, and so each click makes a
// visible change.
void UISettings::OnReduceMotionButtonClick() {
    Game::Settings().Motion = Game::ReducedMotion() ? SettingsData::MotionFull : SettingsData::MotionReduced;
    SetAccessibilityButtons();
    Game::MarkDirty();
}

void UISettings::OnTextSizeButtonClick() {
    SettingsData& settings = Game::Settings();
    const auto* sizes = std::begin(SettingsData::TextSizes);
    const auto* end = std::end(SettingsData::TextSizes);
    const auto* at = std::find(sizes, end, settings.TextSize);
    // Steps to the next size and from the last one back to the first. A saved size that is not in
    // the table also goes to the first. The test for end comes first, since at + 1 must not be
    // formed from it.
    settings.TextSize = (at == end || at + 1 == end) ? *sizes : *(at + 1);
    Game::ApplyTextSize();
    SetAccessibilityButtons();
    Game::MarkDirty();
}

void UISettings::OnVibrationButtonClick() {
    SettingsData& settings = Game::Settings();
    settings.Vibration = !settings.Vibration;
    SetAccessibilityButtons();
    // The buzz itself says what the switch now does.
    Game::Buzz();
    Game::MarkDirty();
}

void UISettings::OnSoundButtonClick() {
    SettingsData& settings = Game::Settings();
    settings.Sound = !settings.Sound;
    // Effects are silenced by volume, so code that plays a sound does not have to look at the
    // setting.
    AudioManager::SetSFXVolume(settings.Sound ? 1.0f : 0.0f);
    SetSoundButton();
    Game::MarkDirty();
}

void UISettings::OnMusicButtonClick() {
    SettingsData& settings = Game::Settings();
    settings.Music = !settings.Music;
    // Music plays at 0.6 when on, below the full volume of the effects.
    AudioManager::SetMusicVolume(settings.Music ? musicOnVolume : 0.0f);
    SetMusicButton();
    Game::MarkDirty();
}

// The test for either switch is stored first, because settings is a reference and the first
// handler changes it. With sound on and music off, anyOn is true: sound is switched off and music,
// which differs, is left alone. With both off, anyOn is false, both match it and both go on.
void UISettings::ToggleMute() {
    const SettingsData& settings = Game::Settings();
    const bool anyOn = settings.Sound || settings.Music;
    if (settings.Sound == anyOn) OnSoundButtonClick();
    if (settings.Music == anyOn) OnMusicButtonClick();
}

// The page is looked up by the application's identifier. An empty string means there is none, and
// callers test for that before opening it.
std::string UISettings::StorePage() {
    return Game::ThirdpartiesConfig().StorePage(Engine::Application::Identifier());
}

void UISettings::OnRateUsButtonClick() {
    if (const std::string page = StorePage(); !page.empty()) Engine::Application::OpenURL(page);
}

void UISettings::OnPrivacyPolicyButtonClick() {
    Engine::Application::OpenURL(Game::ThirdpartiesConfig().PrivacyPolicyUrl());
}

void UISettings::OnCreditsButtonClick() {
    if (creditsPanel) creditsPanel->Show();
}

// The callback captures nothing from the popup, so it can run after the settings are closed. A
// failure is only logged; the player sees no message.
void UISettings::OnPrivacyChoicesButtonClick() {
    Sdk::MobileAds::ConsentForm::ShowPrivacyOptionsForm([](const std::optional<Sdk::MobileAds::FormError>& error) {
        if (error) Engine::Log::Error(error->GetMessage());
    });
}

void UISettings::OnCloseCreditsButtonClick() {
    if (creditsPanel) creditsPanel->Hide();
}

// The settings stay open underneath, so closing that popup brings the player back here.
void UISettings::OnMoveGameButtonClick() {
    if (Game::UIMoveGame()) Game::UIMoveGame()->Show();
}

void UISettings::OnCloseButtonClick() {
    Hide();
}

}  // namespace Ostrel::Games::Merge
