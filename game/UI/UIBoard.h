/*
 * Declares the HUD as a set of scene widgets plus the calls that update them. The widget pointers
 * start null and are checked before use, so a scene may leave some out. Balance and level are
 * pushed in through the setters and not kept here, while production, box filling and the hand hint
 * are driven from Update. Its own state is just a hover flag and two times; the rest lives in the
 * widgets themselves.
 */
#pragma once

#include <array>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

namespace Ostrel::Games::Merge {

class HandPointer;
class MergeButton;

// The HUD over the board: balance, production, level and progress, the box button that fills and drops
// boxes, the buttons of the other screens, two call-to-action markers, the remove button and a hand hint.
class UIBoard : public Engine::Component {
public:
    // The number of entries also limits how often FormatMoney divides, so a new suffix at the end
    // extends the range without other changes.
    static const std::array<const char*, 12> moneyFormatSuffixes;

    Engine::GameObject* logoObject = nullptr;
    Engine::GameObject* headerObject = nullptr;
    Engine::Text* moneyText = nullptr;
    Engine::Text* moneyProductionText = nullptr;
    Engine::Text* levelText = nullptr;
    Engine::Text* levelProgressText = nullptr;
    Engine::Image* levelProgressBarImage = nullptr;
    Engine::GameObject* achievementsObject = nullptr;
    MergeButton* achievementsButton = nullptr;
    Engine::GameObject* achievementsCallToActionObject = nullptr;
    Engine::GameObject* settingsObject = nullptr;
    MergeButton* settingsButton = nullptr;
    Engine::GameObject* boxObject = nullptr;
    // Also serves as state: while it is active, Update holds back the hand hint.
    Engine::GameObject* boxFullObject = nullptr;
    MergeButton* boxButton = nullptr;
    // Its fill amount, from 0 to 1, is the only record of progress towards the next box; setting
    // it elsewhere changes when a box drops.
    Engine::Image* boxImage = nullptr;
    Engine::GameObject* shopButtonObject = nullptr;
    MergeButton* shopButton = nullptr;
    Engine::GameObject* shopCallToActionObject = nullptr;
    Engine::GameObject* removeButtonObject = nullptr;
    Engine::GameObject* doubleProductionButtonObject = nullptr;
    MergeButton* doubleProductionButton = nullptr;
    // Exactly one of this and the next is shown after each SetMoneyProduction.
    Engine::GameObject* doubleProductionActiveBackground = nullptr;
    Engine::GameObject* doubleProductionInactiveBackground = nullptr;
    Merge::HandPointer* handPointer = nullptr;

    // Coin amounts with a suffix per factor of 1000 and at most two decimals, in the device's culture.
    static std::string FormatMoney(float money);

    bool PointerOnRemoveButton() const { return pointerOnRemoveButton; }

    void SetMoney(float money);
    // Takes production without the boost; passing a doubled value would show it four times over
    // while the boost runs.
    void SetMoneyProduction(float moneyProduction);
    void SetLevel(const std::string& level);
    void SetLevelProgress(const std::string& progress);
    void SetLevelProgressBar(float fillAmount);
    void ActivateLogo(bool activate);
    void CheckAchievementsCallToAction();
    void CheckShopButtonActivation();
    void ShowRemoveButton();
    void HideRemoveButton();
    void OnPointerEnterRemoveButton() { pointerOnRemoveButton = true; }
    void OnPointerExitRemoveButton() { pointerOnRemoveButton = false; }
    // Adds this share of a box to the bar rather than setting the bar to it, and may drop a box.
    void FillBox(float fillAmount);
    void ShowHandPointer();
    void ShowBox();
    void ShowAllElements();

    void OnAchievementsButtonClick();
    void OnSettingsButtonClick();
    void OnShopButtonClick();
    void OnDoubleProductionButtonClick();
    void OnBoxButtonDown();
    void OnRemoveButtonDown();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static void SetShown(Engine::GameObject* element, bool shown) {
        if (element) element->SetActive(shown);
    }
    bool HandShown() const;

    // Set and cleared by the pointer handlers, and reset whenever the button is shown or hidden.
    bool pointerOnRemoveButton = false;
    // In seconds of real time since startup, not game time.
    float lastTimeMoneyProductionChecked = 0.0f;
    // Seconds gathered towards the hand hint; a tap with no hand shown sets it back to zero.
    float handPointerTimer = 0.0f;
};

}  // namespace Ostrel::Games::Merge
