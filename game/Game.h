#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Core/Component.h"
#include "engine/Core/RectTransform.h"
#include "game/Definitions/AchievementDefs.h"
#include "game/Definitions/AnimationCurveRefs.h"
#include "game/Definitions/EconomyDefs.h"
#include "game/Definitions/SoundRefs.h"
#include "game/Definitions/SpriteRefs.h"
#include "game/Definitions/StringDefs.h"
#include "game/Definitions/TemplateRefs.h"
#include "game/Definitions/ThirdpartiesConfig.h"
#include "game/GameData.h"
#include "game/Pool.h"
#include "ostrel/Persistence/SaveTimer.h"

namespace Ostrel::Games::Merge {

class Board;
class HandPointer;
class MergeCamera;
class UIBoard;
class UIOfflineEarnings;
class UINewPiece;
class UIShop;
class UIInfoPopup;
class UIRateUsPopup;
class UITextBanner;
class UISurpriseBox;
class UIDebug;
class UIAchievements;
class UISettings;
class UILoadingAd;
class UIDoubleProduction;
class UIMoveGame;
class TutorialController;
class Progress;
class Economy;
class Shop;
class AdsController;

// The one scene object of the main scene through which every part of the game reaches every other:
// it loads the saved state, creates the controllers and pools, runs the start-up, autosaves, watches the
// screen's shape, saves when the application leaves the foreground or quits, and pays for time away.
class Game : public Engine::Component {
public:
    Game();
    ~Game() override;

    // Set by the scene (the editor's references).
    const Merge::TemplateRefs* templates = nullptr;
    const Merge::SpriteRefs* sprites = nullptr;
    const Merge::StringDefs* strings = nullptr;
    const Merge::AnimationCurveRefs* animationCurves = nullptr;
    const Merge::SoundRefs* sounds = nullptr;
    const Merge::ThirdpartiesConfig* thirdpartiesConfig = nullptr;
    const Merge::AchievementDefs* achievementDefs = nullptr;
    const Merge::EconomyDefs* economyDefs = nullptr;
    Merge::Board* board = nullptr;
    Merge::HandPointer* handPointer = nullptr;
    Merge::MergeCamera* camera = nullptr;
    Engine::RectTransform* safeArea = nullptr;
    Merge::UIBoard* uiBoard = nullptr;
    Merge::UIOfflineEarnings* uiOfflineEarnings = nullptr;
    Merge::UINewPiece* uiNewPiece = nullptr;
    Merge::UIShop* uiShop = nullptr;
    Merge::UIInfoPopup* uiInfoPopup = nullptr;
    Merge::UIRateUsPopup* uiRateUsPopup = nullptr;
    Merge::UITextBanner* uiTextBanner = nullptr;
    Merge::UISurpriseBox* uiSurpriseBox = nullptr;
    Merge::UIDebug* uiDebug = nullptr;
    Merge::UIAchievements* uiAchievements = nullptr;
    Merge::UISettings* uiSettings = nullptr;
    Merge::UILoadingAd* uiLoadingAd = nullptr;
    Merge::UIDoubleProduction* uiDoubleProduction = nullptr;
    Merge::UIMoveGame* uiMoveGame = nullptr;

    static constexpr float autosaveInterval = 30.0f;
    // The page's fragment that carries a save code to import.
    static constexpr std::string_view ImportFragment = "import=";

    // Static accessors; all read the single instance.
    static Game* Instance() { return instance; }
    static Merge::MergeCamera* Camera() { return instance->camera; }
    static Merge::Board* Board() { return instance->board; }
    static Merge::HandPointer* HandPointer() { return instance->handPointer; }
    static Merge::UIBoard* UIBoard() { return instance->uiBoard; }
    static Merge::UIOfflineEarnings* UIOfflineEarnings() { return instance->uiOfflineEarnings; }
    static Merge::UINewPiece* UINewPiece() { return instance->uiNewPiece; }
    static Merge::UIShop* UIShop() { return instance->uiShop; }
    static Merge::UITextBanner* UITextBanner() { return instance->uiTextBanner; }
    static Merge::UIInfoPopup* UIInfoPopup() { return instance->uiInfoPopup; }
    static Merge::UIRateUsPopup* UIRateUsPopup() { return instance->uiRateUsPopup; }
    static Merge::UISurpriseBox* UISurpriseBox() { return instance->uiSurpriseBox; }
    static Merge::UIDebug* UIDebug() { return instance->uiDebug; }
    static Merge::UIAchievements* UIAchievements() { return instance->uiAchievements; }
    static Merge::UISettings* UISettings() { return instance->uiSettings; }
    static Merge::UILoadingAd* UILoadingAd() { return instance->uiLoadingAd; }
    static Merge::UIDoubleProduction* UIDoubleProduction() { return instance->uiDoubleProduction; }
    static Merge::UIMoveGame* UIMoveGame() { return instance->uiMoveGame; }
    static const Merge::TemplateRefs& Templates() { return *instance->templates; }
    static const Merge::SpriteRefs& Sprites() { return *instance->sprites; }
    static const Merge::StringDefs& Strings() { return *instance->strings; }
    static const Merge::AnimationCurveRefs& AnimationCurves() { return *instance->animationCurves; }
    static const Merge::SoundRefs& Sounds() { return *instance->sounds; }
    static const Merge::ThirdpartiesConfig& ThirdpartiesConfig() { return *instance->thirdpartiesConfig; }
    static const Merge::AchievementDefs& AchievementDefs() { return *instance->achievementDefs; }
    // The economy's numbers in force; the shipped ones where no game runs (a shop or a record made alone).
    static const Merge::EconomyDefs& EconomyDefs() {
        return instance && instance->economyDefs ? *instance->economyDefs : Merge::EconomyDefs::Defaults();
    }
    static Pool<Piece>& PoolPieces() { return *instance->poolPieces; }
    static Pool<Box>& PoolBoxes() { return *instance->poolBoxes; }
    static Pool<TweenedText>& PoolTweenedTexts() { return *instance->poolTweenedTexts; }
    static Pool<TweenedText>& PoolTweenedTextCoins() { return *instance->poolTweenedTextCoins; }
    static Merge::TutorialController& Tutorial() { return *instance->tutorial; }
    static Merge::Progress& Progress() { return *instance->progress; }
    static Merge::Economy& Economy() { return *instance->economy; }
    static Merge::Shop& Shop() { return *instance->shop; }
    static Merge::AdsController& Ads() { return *instance->ads; }
    static SettingsData& Settings() { return instance->gameData.Settings; }
    // Calm motion as the player has it: their own choice, else the device's wish (also without a game).
    static bool ReducedMotion();
    // A value a motion goes through: `moving` with full motion, `still` with calm motion. The motion itself keeps
    // its time, so every completion lands as with full motion.
    static float Moving(float moving, float still) { return ReducedMotion() ? still : moving; }
    // The short buzz of a merge or a reward, unless the player turned it off.
    static void Buzz();
    // Every label of the game's screens at the text size of the settings.
    static void ApplyTextSize();
    static DoubleProductionData& DoubleProduction() { return instance->gameData.DoubleProduction; }
    static int HighestPieceDiscovered() { return instance->gameData.HighestPieceDiscovered; }
    static void SetHighestPieceDiscovered(int value) { instance->gameData.HighestPieceDiscovered = value; }
    static int HighestPieceInSurpriseBox() {
        return instance->gameData.HighestPieceDiscovered - EconomyDefs().roulette.belowHighest;
    }
    bool SaveFailureShown() const { return saveFailureShown; }
    static int HighestFreeShopPiece() { return instance->gameData.HighestFreeShopPiece; }
    static void SetHighestFreeShopPiece(int value) { instance->gameData.HighestFreeShopPiece = value; }

    // The live state record (the automation console reads it).
    GameData& Data() { return gameData; }
    // The same with the board's tiles written into it, as a save would store it.
    const GameData& LiveData();

    // Moving a game (UIMoveGame): the live game as a save code; another game put in its place, this one kept aside
    // first so that RestorePrevious brings it back once. Either stores the game and asks the runner to launch anew.
    std::string ExportCode();
    void ReplaceWith(const GameData& next);
    bool RestorePrevious();
    float AspectRatio() const { return aspectRatio; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Writes the state, unless the tutorial still runs.
    void SaveData();
    // A change the player would miss if it were lost (a merge, a box opened, a purchase, a reward, the tutorial's
    // end): where the platform asks for it (Application::ChangeSaveDelay), a save follows shortly.
    static void MarkDirty();
    // Pays for the time since the last save.
    void CheckOfflineEarnings();

private:
    static GameData LoadData();
    static float ScreenRatio();
    void FitSafeArea();

    static Game* instance;

    GameData gameData;
    std::unique_ptr<Merge::TutorialController> tutorial;
    std::unique_ptr<Merge::Progress> progress;
    std::unique_ptr<Merge::Economy> economy;
    std::unique_ptr<Merge::Shop> shop;
    std::unique_ptr<Merge::AdsController> ads;
    std::unique_ptr<Pool<Piece>> poolPieces;
    std::unique_ptr<Pool<Box>> poolBoxes;
    std::unique_ptr<Pool<TweenedText>> poolTweenedTexts;
    std::unique_ptr<Pool<TweenedText>> poolTweenedTextCoins;
    Ostrel::Utils::SaveTimer saveTimer{autosaveInterval};
    float aspectRatio = 0.0f;
    // The UTC moment up to which an offline check has already paid, so that a later check (a resume before
    // any save) does not pay the same absence again; 0 before the first check.
    int64_t offlinePaidUntil = 0;
    // The player was told that saving fails; cleared by the next save that succeeds.
    bool saveFailureShown = false;
    // Another game was stored in this one's place and the scene starts again: this one saves no more.
    bool replaced = false;
};

}  // namespace Ostrel::Games::Merge
