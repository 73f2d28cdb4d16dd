/*
 * Drives the HUD: it formats and shows the values it is given, opens the other screens and runs
 * the box that fills up and drops onto the board. Time in Update and taps in OnBoxButtonDown both
 * feed FillBox, which alone decides between a full board, more filling and a new box. The hand
 * hint depends on the same flow, as it appears after a while without a tap and hides on a tap or a
 * full board. Start hides most of the HUD until the tutorial is done, and ShowBox and
 * ShowAllElements bring it back.
 */
#include "game/UI/UIBoard.h"

#include "engine/Core/Time.h"
#include "engine/Platform/Culture.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/HandPointer.h"
#include "game/Progress.h"
#include "game/Shop.h"
#include "game/TutorialController.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIAchievements.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UISettings.h"
#include "game/UI/UIShop.h"
#include "ostrel/Audio/AudioManager.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;

// The index is the number of divisions by 1000, so the order matters, and so does the case: "q" is
// 10^15 and "Q" is 10^18.
const std::array<const char*, 12> UIBoard::moneyFormatSuffixes = {"",  "k", "m", "b", "t", "q",
                                                                  "Q", "s", "S", "o", "n", "d"};

namespace {
// The first n characters of UTF-8 text (a culture's separator may take more than one byte).
std::string FirstCharacters(const std::string& text, size_t n) {
    // The lead byte gives the length of a character: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four. This expects valid UTF-8 that starts on a character boundary.
    size_t i = 0;
    size_t count = 0;
    while (i < text.size() && count < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++count;
    }
    // A sequence cut short at the end would push i past the text, hence the limit.
    return text.substr(0, std::min(i, text.size()));
}
}  // namespace

std::string UIBoard::FormatMoney(float money) {
    // A debt reads like the same amount of coins with its sign; what rounds to nothing gets none.
    if (money < 0.0f) {
        // Formatted first, so the sign depends on the rounded text: -1500 gives "-1.5k", but
        // -0.001 gives "0".
        std::string amount = FormatMoney(-money);
        return amount == "0" ? amount : "-" + amount;
    }
    size_t i = 0;
    // Stops at the last suffix, so an amount too large for it keeps 1000 or more in front of "d".
    while (money >= 1000.0f && i < moneyFormatSuffixes.size() - 1) {
        money = money / 1000.0f;
        ++i;
    }
    // Five characters, separator included, keep the label narrow by cutting, not rounding: 123456
    // becomes 123.456, then "123.46", then "123.4k". Past the last suffix nothing is cut, since
    // that would drop whole digits.
    std::string number = money < 1000.0f ? FirstCharacters(Engine::Culture::FormatNumber(money, "0.##"), 5)
                                         : Engine::Culture::FormatNumber(money, "0.#");
    return number + moneyFormatSuffixes[i];
}

void UIBoard::Awake() {
    if (boxButton) boxButton->OnDown.Subscribe([this] { OnBoxButtonDown(); });
    if (shopButton) shopButton->OnClick.Subscribe([this] { OnShopButtonClick(); });
    if (achievementsButton) achievementsButton->OnClick.Subscribe([this] { OnAchievementsButtonClick(); });
    if (settingsButton) settingsButton->OnClick.Subscribe([this] { OnSettingsButtonClick(); });
    if (doubleProductionButton) doubleProductionButton->OnClick.Subscribe([this] { OnDoubleProductionButtonClick(); });
    if (boxImage) boxImage->SetFillAmount(0.0f);
    SetShown(boxFullObject, false);
}

void UIBoard::Start() {
    if (!Game::Tutorial().IsDone()) {
        SetShown(headerObject, false);
        SetShown(settingsObject, false);
        SetShown(achievementsObject, false);
        SetShown(boxObject, false);
        SetShown(shopButtonObject, false);
    }
    HideRemoveButton();
    if (handPointer) handPointer->Init();
    CheckAchievementsCallToAction();
    CheckShopButtonActivation();
}

void UIBoard::Update() {
    const float dt = Engine::Time::DeltaTime();
    // The box fills by itself only once it is shown and the tutorial is over; before that, only
    // taps fill it.
    if (boxObject && boxObject->ActiveSelf() && Game::Tutorial().IsDone()) {
        FillBox(dt * Game::EconomyDefs().boxes.fillPerSecond);
        if (!HandShown() && !(boxFullObject && boxFullObject->ActiveSelf())) {
            // Counts only while no hand is shown and the board has room, so the hint comes after
            // about five seconds of such time without a tap.
            if (handPointerTimer < 5.0f) {
                handPointerTimer += dt;
            } else {
                ShowHandPointer();
            }
        }
    }
    const float now = Engine::Time::RealtimeSinceStartup();
    // Checked about once a second on the real-time clock, which also lets the boost's colour and
    // doubling appear or end without anyone reporting it.
    if (now - lastTimeMoneyProductionChecked > 1.0f) {
        lastTimeMoneyProductionChecked = now;
        SetMoneyProduction(Game::Board()->CoinsProduction());
    }
}

bool UIBoard::HandShown() const {
    return handPointer && handPointer->IsShown();
}

void UIBoard::SetMoney(float money) {
    if (moneyText) moneyText->SetText(FormatMoney(money));
}

void UIBoard::SetMoneyProduction(float moneyProduction) {
    const bool active = Game::DoubleProduction().IsActive();
    if (moneyProductionText) {
        // Callers pass the plain production; the doubling here is for display only.
        moneyProductionText->SetText(FormatMoney(active ? moneyProduction + moneyProduction : moneyProduction));
        moneyProductionText->SetColor(active ? Engine::Color{0.0f, 1.0f, 0.0f, 1.0f}
                                             : Engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    SetShown(doubleProductionActiveBackground, active);
    SetShown(doubleProductionInactiveBackground, !active);
}

void UIBoard::SetLevel(const std::string& level) {
    if (levelText) levelText->SetText(level);
}

void UIBoard::SetLevelProgress(const std::string& progress) {
    if (levelProgressText) levelProgressText->SetText(progress);
}

void UIBoard::SetLevelProgressBar(float fillAmount) {
    if (levelProgressBarImage) levelProgressBarImage->SetFillAmount(fillAmount);
}

void UIBoard::ActivateLogo(bool activate) {
    SetShown(logoObject, activate);
}

void UIBoard::CheckAchievementsCallToAction() {
    SetShown(achievementsCallToActionObject, Game::Progress().Data().AchievementsCTA);
}

void UIBoard::CheckShopButtonActivation() {
    // Must agree with the test in ShowAllElements, where "> 5" is the same limit.
    if (Game::HighestPieceDiscovered() < 6) {
        SetShown(shopButtonObject, false);
        return;
    }
    SetShown(shopButtonObject, true);
    SetShown(shopCallToActionObject, Game::Shop().IsNew(Game::Shop().HighestPieceUnlocked()));
}

void UIBoard::ShowRemoveButton() {
    SetShown(removeButtonObject, true);
    // Cleared on showing and on hiding, so a hover from an earlier showing cannot count; only a
    // new pointer enter sets it.
    pointerOnRemoveButton = false;
}

void UIBoard::HideRemoveButton() {
    SetShown(removeButtonObject, false);
    pointerOnRemoveButton = false;
}

void UIBoard::FillBox(float fillAmount) {
    if (!boxImage) return;
    // A full board throws away the progress made so far, so filling starts from zero when a tile
    // frees up.
    if (Game::Board()->TilesFull()) {
        boxImage->SetFillAmount(0.0f);
        SetShown(boxFullObject, true);
        if (HandShown()) handPointer->Hide();
        return;
    }
    SetShown(boxFullObject, false);
    boxImage->SetFillAmount(boxImage->FillAmount() + fillAmount);
    // At most one box drops per call and the excess is lost: 0.95 plus 0.1 gives one box and an
    // empty bar, not 0.05.
    if (boxImage->FillAmount() >= 1.0f) {
        Game::Board()->SpawnBoxInRandomEmptyTile(true);
        boxImage->SetFillAmount(0.0f);
    }
}

void UIBoard::ShowHandPointer() {
    if (!handPointer || HandShown()) return;
    handPointer->ShowTapping(0.0f, boxButton ? boxButton->GetTransform() : nullptr);
    // Restarts the wait, so after this hand hides the next one takes the full delay again.
    handPointerTimer = 0.0f;
}

void UIBoard::ShowBox() {
    SetShown(boxObject, true);
}

void UIBoard::ShowAllElements() {
    SetShown(headerObject, true);
    SetShown(achievementsObject, true);
    SetShown(settingsObject, true);
    SetShown(boxObject, true);
    // The shop button stays hidden for a player who has not got far enough, even when everything
    // else appears.
    SetShown(shopButtonObject, Game::HighestPieceDiscovered() > 5);
}

void UIBoard::OnAchievementsButtonClick() {
    if (Merge::UIAchievements* screen = Game::UIAchievements()) screen->Show();
}

void UIBoard::OnShopButtonClick() {
    if (Merge::UIShop* screen = Game::UIShop()) screen->Show();
    SetShown(shopCallToActionObject, false);
}

void UIBoard::OnSettingsButtonClick() {
    if (Merge::UISettings* screen = Game::UISettings()) screen->Show();
}

void UIBoard::OnDoubleProductionButtonClick() {
    if (Merge::UIDoubleProduction* screen = Game::UIDoubleProduction()) screen->Show();
}

void UIBoard::OnRemoveButtonDown() {
    Game::Board()->RemoveSelected();
}

void UIBoard::OnBoxButtonDown() {
    // Told of each tap, even on a full board, while the progress below counts only taps made with
    // room left.
    Game::Tutorial().OnBoxTapped();
    if (!Game::Board()->TilesFull()) {
        Game::Progress().OnBoxTapped();
        AudioManager::PlaySFX(Game::Sounds().TapBox());
    } else {
        AudioManager::PlaySFX(Game::Sounds().TapBoxFull());
    }
    // Called on a full board too, where it empties the bar, shows the full sign and hides the
    // hand. It comes after the check above because it may drop a box into the last free tile,
    // which would change the sound and the count.
    FillBox(Game::EconomyDefs().boxes.fillPerTap);
    if (HandShown()) {
        handPointer->Hide();
    } else {
        handPointerTimer = 0.0f;
    }
}

}  // namespace Ostrel::Games::Merge
