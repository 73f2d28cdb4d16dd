#include "content/Screens/UISettings.h"

#include "content/Screens/CrossPromotionWidget.h"
#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UISettings.h"

namespace Content {

using namespace ScreenStyle;

// Only what the game ships with; the test and benchmark libraries stay on the developers' machines.
const char* const CreditsText =
    "Ostrel Merge\n"
    "made by the Ostrel team\n"
    "\n"
    "Built with\n"
    "SDL2, SDL2_image, SDL2_ttf, SDL2_mixer: zlib licence\n"
    "OpenSSL: Apache License 2.0\n"
    "nlohmann/json: MIT licence\n"
    "libcurl: curl licence\n"
    "zlib: zlib licence\n"
    "QR Code generator (Project Nayuki): MIT licence\n"
    "DejaVu fonts: Bitstream Vera and DejaVu font licence\n"
    "MuseScore General SoundFont (music, sounds): MIT licence\n"
    "\n"
    "Thank you for playing!";

namespace {
const Color mutedButton = Color::FromRGBA32(110, 104, 140);

// One switch row: a picture saying what it switches, its name, and the switch (its picture is the icon).
Merge::MergeButton* SwitchRow(Engine::RectTransform* panel, const char* name, const char* picture, const char* caption,
                              float y, Engine::Image*& icon) {
    Ui::AddImage(Ui::Element(std::string(name) + "Picture", panel, top, {-320.0f, y}, {110.0f, 110.0f}),
                 Picture(picture, 110, 110))
        ->SetRaycastTarget(false);
    Ui::AddText(Ui::Element(std::string(name) + "Label", panel, top, {-60.0f, y}, {360.0f, 100.0f}), caption, 60.0f,
                Color{}, Engine::Text::Alignment::Left);
    auto* button = Ui::Button<Merge::MergeButton>(std::string(name) + "Button", panel, top, {280.0f, y},
                                                  {200.0f, 100.0f}, Picture("ui_switch_on", 200, 100), Color{});
    icon = button->GetGameObject()->GetComponent<Engine::Image>();
    return button;
}

Merge::MergeButton* WideButton(Engine::RectTransform* panel, const char* name, const char* caption, float y,
                               Color color) {
    return Ui::Button<Merge::MergeButton>(name, panel, top, {0.0f, y}, {640.0f, 116.0f}, Picture("ui_button", 640, 116),
                                          color, caption, 56.0f);
}

// The credits page: a panel of its own over the settings, fading and scaling on its own.
Merge::MergePanel* CreditsPage(Engine::RectTransform* settingsPanel, Merge::MergeButton*& closeCreditsButton) {
    GameObject* root = Ui::Stretched("creditsPanel", settingsPanel);
    auto* page = root->AddComponent<Merge::MergePanel>();
    page->canvasGroup = Ui::AddGroup(root);
    GameObject* p = Ui::Stretched("panel", root->GetTransform());
    Ui::AddImage(p, Picture("ui_panel", 900, 700), panelColor);
    page->panelTransform = p->GetRectTransform();
    Engine::RectTransform* panel = page->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -100.0f}, {820.0f, 120.0f}), "Credits", 84.0f, gold);
    Ui::AddText(Ui::Element("creditsText", panel, centre, {0.0f, 40.0f}, {840.0f, 900.0f}), CreditsText, 44.0f);
    closeCreditsButton =
        Ui::Button<Merge::MergeButton>("closeCreditsButton", panel, bottom, {0.0f, 120.0f}, {400.0f, 140.0f},
                                       Picture("ui_button", 400, 140), buttonColor, "Back", 64.0f);
    return page;
}
}  // namespace

Merge::UISettings* BuildUISettings(Transform* parent) {
    auto* popup = MakePopup<Merge::UISettings>("UISettings", parent, {920.0f, 1630.0f});
    Engine::RectTransform* panel = popup->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -100.0f}, {700.0f, 120.0f}), "Settings", 84.0f, gold);
    popup->closeButton = CloseCross(panel);
    popup->audioOnSprite = Picture("ui_switch_on", 200, 100);
    popup->audioOffSprite = Picture("ui_switch_off", 200, 100);
    popup->soundButton = SwitchRow(panel, "sound", "icon_sound_on", "Sound", -260.0f, popup->soundIconImage);
    popup->musicButton = SwitchRow(panel, "music", "icon_music_on", "Music", -400.0f, popup->musicIconImage);
    popup->rateUsButton = WideButton(panel, "rateUsButton", "Rate us", -555.0f, buttonColor);
    popup->privacyPolicyButton = WideButton(panel, "privacyPolicyButton", "Privacy policy", -685.0f, mutedButton);
    popup->creditsButton = WideButton(panel, "creditsButton", "Credits", -815.0f, mutedButton);
    popup->moveGameButton = WideButton(panel, "moveGameButton", "Move my game", -945.0f, buttonColor);
    // Last, so that nothing gaps while it is hidden (before the player has answered the consent form).
    popup->privacyChoicesButton = WideButton(panel, "privacyChoicesButton", "Privacy choices", -1075.0f, mutedButton);
    // Another of our games, under the buttons.
    BuildCrossPromotionWidget(panel, top, {0.0f, -1305.0f});
    popup->versionText = Ui::AddText(Ui::Element("versionText", panel, bottom, {0.0f, 60.0f}, {820.0f, 60.0f}), "",
                                     40.0f, Color{1.0f, 1.0f, 1.0f, 0.6f});
    popup->creditsPanel = CreditsPage(panel, popup->closeCreditsButton);
    return popup;
}

}  // namespace Content
