#include "content/Screens/UISettings.h"

#include <tuple>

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
// Dark enough for a white caption at 4.5:1 over the button's lighter top.
const Color mutedButton = Color::FromRGBA32(88, 82, 118);

// Every control of the settings is at least this tall, which is 44 CSS pixels on the smallest phone the page
// serves (360 x 640: three canvas units a pixel), a finger's width.
constexpr float rowHeight = 132.0f;
constexpr float rowGap = 18.0f;
constexpr float firstRowTop = -194.0f;

// The rows of a page from the top down: each row takes the next place, so a row is one line where it goes.
struct Rows {
    Engine::RectTransform* panel;
    float top = firstRowTop;

    float Next() {
        const float centre = top - rowHeight / 2.0f;
        top -= rowHeight + rowGap;
        return centre;
    }
};

// One switch row: a picture saying what it switches (or none: a longer name), its name, and the switch (its
// picture is the icon).
Merge::MergeButton* SwitchRow(Rows& rows, const char* name, const char* picture, const char* caption,
                              Engine::Image*& icon) {
    const float y = rows.Next();
    if (picture)
        Ui::AddImage(Ui::Element(std::string(name) + "Picture", rows.panel, top, {-320.0f, y}, {110.0f, 110.0f}),
                     Picture(picture, 110, 110))
            ->SetRaycastTarget(false);
    const Vector2 labelAt = picture ? Vector2{-60.0f, y} : Vector2{-150.0f, y};
    const Vector2 labelSize = picture ? Vector2{360.0f, 100.0f} : Vector2{520.0f, 100.0f};
    Ui::AddText(Ui::Element(std::string(name) + "Label", rows.panel, top, labelAt, labelSize), caption,
                picture ? 60.0f : 52.0f, Color{}, Engine::Text::Alignment::Left);
    auto* button = Ui::Button<Merge::MergeButton>(std::string(name) + "Button", rows.panel, top, {280.0f, y},
                                                  {200.0f, rowHeight}, Picture("ui_switch_on", 200, 100), Color{});
    icon = button->GetGameObject()->GetComponent<Engine::Image>();
    icon->SetPreserveAspect(true);
    return button;
}

Merge::MergeButton* WideButton(Rows& rows, const char* name, const char* caption, Color color) {
    auto* button = Ui::Button<Merge::MergeButton>(name, rows.panel, top, {0.0f, rows.Next()}, {640.0f, rowHeight},
                                                  Picture("ui_button", 640, 132), color, caption, 56.0f);
    // A larger text size grows the caption as far as the rim allows, never under its own size.
    FitCaption(button, {40.0f, 12.0f}, 56.0f);
    return button;
}

// Two short buttons side by side on one row, as wide together as a wide one.
std::pair<Merge::MergeButton*, Merge::MergeButton*> ButtonPair(Rows& rows, const char* leftName,
                                                               const char* leftCaption, Color leftColor,
                                                               const char* rightName, const char* rightCaption,
                                                               Color rightColor) {
    constexpr float width = 310.0f;
    const float y = rows.Next();
    auto half = [&](const char* name, const char* caption, Color color, float x) {
        auto* button = Ui::Button<Merge::MergeButton>(name, rows.panel, top, {x, y}, {width, rowHeight},
                                                      Picture("ui_button", 310, 132), color, caption, 56.0f);
        FitCaption(button, {24.0f, 12.0f}, 56.0f);
        return button;
    };
    return {half(leftName, leftCaption, leftColor, -(width + 20.0f) / 2.0f),
            half(rightName, rightCaption, rightColor, (width + 20.0f) / 2.0f)};
}

// A page over the settings: a panel of its own as large as theirs, fading and scaling on its own.
Merge::MergePanel* PageOverSettings(const char* name, Engine::RectTransform* settingsPanel) {
    GameObject* root = Ui::Stretched(name, settingsPanel);
    auto* page = root->AddComponent<Merge::MergePanel>();
    page->canvasGroup = Ui::AddGroup(root);
    GameObject* p = Ui::Stretched("panel", root->GetTransform());
    Ui::AddImage(p, Picture("ui_panel", 900, 700), panelColor);
    page->panelTransform = p->GetRectTransform();
    return page;
}

Merge::MergePanel* CreditsPage(Engine::RectTransform* settingsPanel, Merge::MergeButton*& closeCreditsButton) {
    Merge::MergePanel* page = PageOverSettings("creditsPanel", settingsPanel);
    Engine::RectTransform* panel = page->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -100.0f}, {820.0f, 120.0f}), "Credits", 84.0f, gold);
    Ui::AddText(Ui::Element("creditsText", panel, centre, {0.0f, 40.0f}, {840.0f, 900.0f}), CreditsText, 44.0f);
    closeCreditsButton =
        Ui::Button<Merge::MergeButton>("closeCreditsButton", panel, bottom, {0.0f, 120.0f}, {400.0f, 140.0f},
                                       Picture("ui_button", 400, 140), buttonColor, "Back", 64.0f);
    return page;
}

// The accessibility page, over the settings as the credits are: how the game shows itself.
Merge::MergePanel* AccessibilityPage(Engine::RectTransform* settingsPanel, Merge::UISettings* popup) {
    Merge::MergePanel* page = PageOverSettings("accessibilityPanel", settingsPanel);
    Rows rows{page->panelTransform};
    Ui::AddText(Ui::Element("title", rows.panel, top, {0.0f, -100.0f}, {820.0f, 120.0f}), "Accessibility", 84.0f, gold);
    popup->levelNumbersButton = SwitchRow(rows, "levelNumbers", nullptr, "Level numbers", popup->levelNumbersIcon);
    popup->reduceMotionButton = SwitchRow(rows, "reduceMotion", nullptr, "Reduce motion", popup->reduceMotionIcon);
    const float textSizeY = rows.Next();
    Ui::AddText(Ui::Element("textSizeLabel", rows.panel, top, {-150.0f, textSizeY}, {520.0f, 100.0f}), "Text size",
                52.0f, Color{}, Engine::Text::Alignment::Left);
    popup->textSizeButton =
        Ui::Button<Merge::MergeButton>("textSizeButton", rows.panel, top, {270.0f, textSizeY}, {240.0f, rowHeight},
                                       Picture("ui_button", 240, 132), buttonColor, "100 %", 52.0f);
    popup->textSizeText = FitCaption(popup->textSizeButton, {20.0f, 12.0f}, 36.0f);
    // Last, so that nothing gaps where the device cannot buzz.
    popup->vibrationButton = SwitchRow(rows, "vibration", nullptr, "Vibration", popup->vibrationIcon);
    popup->closeAccessibilityButton =
        Ui::Button<Merge::MergeButton>("closeAccessibilityButton", rows.panel, bottom, {0.0f, 120.0f}, {400.0f, 140.0f},
                                       Picture("ui_button", 400, 140), buttonColor, "Back", 64.0f);
    return page;
}
}  // namespace

Merge::UISettings* BuildUISettings(Transform* parent) {
    constexpr float panelWidth = 920.0f;
    auto* popup = MakePopup<Merge::UISettings>("UISettings", parent, {panelWidth, 1500.0f});
    Rows rows{popup->panelTransform};
    Ui::AddText(Ui::Element("title", rows.panel, top, {0.0f, -100.0f}, {700.0f, 120.0f}), "Settings", 84.0f, gold);
    popup->closeButton = CloseCross(rows.panel);
    popup->audioOnSprite = Picture("ui_switch_on", 200, 100);
    popup->audioOffSprite = Picture("ui_switch_off", 200, 100);
    popup->soundButton = SwitchRow(rows, "sound", "icon_sound_on", "Sound", popup->soundIconImage);
    popup->musicButton = SwitchRow(rows, "music", "icon_music_on", "Music", popup->musicIconImage);
    popup->accessibilityButton = WideButton(rows, "accessibilityButton", "Accessibility", buttonColor);
    popup->moveGameButton = WideButton(rows, "moveGameButton", "Move my game", buttonColor);
    // Side by side, so that the panel still fits a small phone whole.
    std::tie(popup->rateUsButton, popup->creditsButton) =
        ButtonPair(rows, "rateUsButton", "Rate us", buttonColor, "creditsButton", "Credits", mutedButton);
    popup->privacyPolicyButton = WideButton(rows, "privacyPolicyButton", "Privacy policy", mutedButton);
    // Last, so that nothing gaps while it is hidden (before the player has answered the consent form).
    popup->privacyChoicesButton = WideButton(rows, "privacyChoicesButton", "Privacy choices", mutedButton);
    // Another of our games, under the buttons, then the version line; the panel ends below them.
    constexpr float promotionHeight = 300.0f;
    constexpr float footerHeight = 110.0f;
    BuildCrossPromotionWidget(rows.panel, top, {0.0f, rows.top - promotionHeight / 2.0f});
    ResizePopupPanel(rows.panel, {panelWidth, -rows.top + promotionHeight + footerHeight});
    popup->versionText = Ui::AddText(Ui::Element("versionText", rows.panel, bottom, {0.0f, 60.0f}, {820.0f, 60.0f}), "",
                                     40.0f, Color{1.0f, 1.0f, 1.0f, 0.6f});
    popup->creditsPanel = CreditsPage(rows.panel, popup->closeCreditsButton);
    popup->accessibilityPanel = AccessibilityPage(rows.panel, popup);
    return popup;
}

}  // namespace Content
