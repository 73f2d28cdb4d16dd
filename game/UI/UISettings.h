#pragma once

#include "engine/Render/Sprite.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// The settings popup: the sound and music switches (the saved settings, applied to the audio manager at once),
// the version line, the game's store page, the privacy policy, the credits page, and, once the player has answered
// the consent form, "Privacy choices", which brings the form back so that the answer can be changed.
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

    // The desktop's mute key: both switches off when either is on, else both on, through the switches
    // themselves, so that the popup shows it.
    void ToggleMute();

    void Awake() override;
};

}  // namespace Ostrel::Games::Merge
