#pragma once

#include "engine/Render/Sprite.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// The settings popup: the sound and music switches (the saved settings, applied to the audio manager at once),
// the version line, the accessibility page, the game's store page, the privacy policy, the credits page, and, once
// the player has answered the consent form, "Privacy choices", which brings the form back so that the answer can be
// changed.
class UISettings : public MergePanel {
public:
    MergeButton* closeButton = nullptr;
    MergeButton* soundButton = nullptr;
    MergeButton* musicButton = nullptr;
    MergeButton* rateUsButton = nullptr;
    MergeButton* privacyPolicyButton = nullptr;
    MergeButton* creditsButton = nullptr;
    MergeButton* privacyChoicesButton = nullptr;
    MergeButton* closeCreditsButton = nullptr;
    // Opens "Move my game" over the settings.
    MergeButton* moveGameButton = nullptr;
    Engine::Image* soundIconImage = nullptr;
    Engine::Image* musicIconImage = nullptr;
    Engine::SpriteRef audioOnSprite;
    Engine::SpriteRef audioOffSprite;
    MergePanel* creditsPanel = nullptr;
    Engine::Text* versionText = nullptr;

    // The accessibility page, over the settings as the credits are: level numbers on the pieces, calm motion, the
    // text size (stepping through SettingsData::TextSizes) and, where the device can buzz, its vibration.
    MergeButton* accessibilityButton = nullptr;
    MergePanel* accessibilityPanel = nullptr;
    MergeButton* closeAccessibilityButton = nullptr;
    MergeButton* levelNumbersButton = nullptr;
    MergeButton* reduceMotionButton = nullptr;
    MergeButton* textSizeButton = nullptr;
    MergeButton* vibrationButton = nullptr;
    Engine::Image* levelNumbersIcon = nullptr;
    Engine::Image* reduceMotionIcon = nullptr;
    Engine::Image* vibrationIcon = nullptr;
    Engine::Text* textSizeText = nullptr;

    static constexpr float musicOnVolume = 0.6f;

    void Show() override;

    void OnCloseButtonClick();
    void OnSoundButtonClick();
    void OnMusicButtonClick();
    void OnRateUsButtonClick();
    // This game's store page, where the platform has one it can open.
    static std::string StorePage();
    void OnPrivacyPolicyButtonClick();
    void OnCreditsButtonClick();
    void OnPrivacyChoicesButtonClick();
    void OnCloseCreditsButtonClick();
    void OnMoveGameButtonClick();
    void SetSoundButton();
    void SetMusicButton();
    void OnAccessibilityButtonClick();
    void OnCloseAccessibilityButtonClick();
    void OnLevelNumbersButtonClick();
    // Flips calm motion as the player sees it; from then on the choice is theirs, not the device's.
    void OnReduceMotionButtonClick();
    void OnTextSizeButtonClick();
    void OnVibrationButtonClick();
    void SetAccessibilityButtons();

    // The desktop's mute key: both switches off when either is on, else both on, through the switches
    // themselves, so that the popup shows it.
    void ToggleMute();

    void Awake() override;
};

}  // namespace Ostrel::Games::Merge
