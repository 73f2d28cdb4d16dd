/*
 * Runs the main scene from loading to saving. Awake loads the state and builds the controllers on
 * parts of gameData, so that record must stay in place while they live; Start then sets up the
 * board, camera and sound and pays for time away. Update drives the ads, the autosave and the fit
 * to the screen, while losing focus and quitting save, and a resume pays again. When another game
 * is put in place, replaced stops this one from saving over it until the restart.
 */
#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Platform/Clock.h"
#include "engine/UI/Canvas.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Economy.h"
#include "game/HandPointer.h"
#include "game/MergeCamera.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/SaveTransfer.h"
#include "game/Shop.h"
#include "game/ThirdParties/AdsController.h"
#include "game/ThirdParties/CrossPromotionController.h"
#include "game/Tile.h"
#include "game/TutorialController.h"
#include "game/TweenedText.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIDebug.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UIMoveGame.h"
#include "game/UI/UIOfflineEarnings.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace Ostrel::Games::Merge {

using Ostrel::Audio::AudioManager;

Game* Game::instance = nullptr;

Game::Game() = default;
Game::~Game() {
    // The pointer is cleared only by the instance it names, so the late end of an old Game leaves
    // a newer one reachable.
    if (instance == this) instance = nullptr;
}

GameData Game::LoadData() {
    GameData data = Ostrel::Utils::JsonSerialization::LoadJSON<GameData>();
    const std::vector<std::string> clamped = ClampToReachable(data);
    if (!clamped.empty()) {
        std::string list;
        for (const std::string& c : clamped) list += (list.empty() ? "" : ", ") + c;
        Engine::Log::Warning("The saved state held values no play can reach; brought into range: " + list);
    }
    return data;
}

float Game::ScreenRatio() {
    return static_cast<float>(Engine::Application::ScreenHeight()) /
           static_cast<float>(Engine::Application::ScreenWidth());
}

void Game::ApplyTextSize() {
    if (!instance || !instance->safeArea) return;
    // TextSize is a percentage: 125 gives a scale of 1.25.
    if (auto* canvas = instance->safeArea->GetGameObject()->GetComponentInParent<Engine::Canvas>())
        canvas->SetTextScale(static_cast<float>(instance->gameData.Settings.TextSize) / 100.0f);
}

// The HUD frame's top edge goes below the unsafe top margin (a notch) and its bottom edge above the bottom one
// (a home bar). Each margin is a fraction of the screen's height, so in canvas units it is that fraction of the
// canvas's own height, which exceeds 1920 on screens narrower than 9:16.
void Game::FitSafeArea() {
    if (!safeArea) return;
    const Engine::Canvas* canvas = safeArea->GetGameObject()->GetComponentInParent<Engine::Canvas>();
    const float canvasHeight = canvas ? canvas->Size().y : Engine::Canvas::ReferenceHeight;
    const Engine::Rect safe = Engine::Application::SafeArea();
    const float h = static_cast<float>(Engine::Application::ScreenHeight());
    // The safe area's y counts from the bottom. On a screen 2400 high with y 60 and height 2220,
    // the top margin is 120 / 2400 = 0.05 and the bottom one 0.025; a canvas 2000 units high gets
    // insets of 100 and 50.
    const float top = h > 0.0f ? (h - safe.y - safe.height) / h * canvasHeight : 0.0f;
    const float bottom = h > 0.0f ? safe.y / h * canvasHeight : 0.0f;
    const Engine::Vector2 offsetMin{0.0f, bottom};
    const Engine::Vector2 offsetMax{0.0f, -top};
    // Update calls this each frame, so offsets that have not changed are not set again.
    if (safeArea->OffsetMin() != offsetMin) safeArea->SetOffsetMin(offsetMin);
    if (safeArea->OffsetMax() != offsetMax) safeArea->SetOffsetMax(offsetMax);
}

void Game::Awake() {
    // Has to come first: the Economy constructor below already reaches for the HUD through
    // Game::UIBoard(), which dereferences this pointer.
    instance = this;
    Engine::Application::SetTargetFrameRate(60);
    Engine::Application::SetMultiTouchEnabled(false);
    aspectRatio = ScreenRatio();
    FitSafeArea();
    // Loaded before the controllers are made, since they are handed references to its parts; a
    // later load would change the state under them.
    gameData = LoadData();
    tutorial = std::make_unique<TutorialController>(gameData.Tutorial);
    progress = std::make_unique<Merge::Progress>(gameData.Progress);
    economy = std::make_unique<Merge::Economy>(gameData.Economy);
    shop = std::make_unique<Merge::Shop>(gameData.Shop);
    ads = std::make_unique<Merge::AdsController>();
    CrossPromotionController::SetBuiltInPicture(sprites ? sprites->crossPromo : nullptr);
    CrossPromotionController::Instance()->FetchCrossPromoInfo();
    poolPieces = std::make_unique<Pool<Piece>>(templates->Piece());
    poolBoxes = std::make_unique<Pool<Box>>(templates->Box());
    poolTweenedTexts = std::make_unique<Pool<TweenedText>>(templates->TweenedText());
    poolTweenedTextCoins = std::make_unique<Pool<TweenedText>>(templates->TweenedTextCoin());
    AudioManager::Init();
    tutorial->Init();
}

void Game::Start() {
    board->Init(gameData.Board, gameData.Progress.Level);
    if (handPointer) handPointer->GetGameObject()->SetActive(false);
    camera->Set(board->MinX(), board->MaxX(), board->MinY(), board->MaxY());
    AudioManager::PlayMusic(sounds->Music());
    AudioManager::SetSFXVolume(gameData.Settings.Sound ? 1.0f : 0.0f);
    AudioManager::SetMusicVolume(gameData.Settings.Music ? 0.6f : 0.0f);
    ApplyTextSize();
    // Needs the board after its Init, because the payment drops boxes on it and reads its coin
    // production.
    CheckOfflineEarnings();
    tutorial->Start();
    // A page opened with a save code's link shows what it holds; nothing changes before the player confirms.
    if (const std::string fragment = Engine::Application::TakeLaunchFragment();
        fragment.starts_with(ImportFragment) && uiMoveGame)
        uiMoveGame->ShowImport(std::string_view(fragment).substr(ImportFragment.size()));
}

void Game::Update() {
    ads->Update();
    saveTimer.SetChangeDelay(Engine::Application::ChangeSaveDelay());
    if (saveTimer.Due(Engine::Time::RealtimeSinceStartup())) SaveData();
    // The screen may change its shape or its insets (a resized window, a browser's bars).
    FitSafeArea();
    const float r = ScreenRatio();
    // The tolerance is relative: at a ratio near 1.78 it is about 0.0000018, so rounding does not
    // reset the camera. The tiny floor keeps it above zero, or two ratios of 0 would count as a
    // change.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(r), std::fabs(aspectRatio)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    if (std::fabs(r - aspectRatio) >= tolerance) {
        aspectRatio = r;
        camera->Set(board->MinX(), board->MaxX(), board->MinY(), board->MaxY());
    }
}

void Game::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Game::MarkDirty() {
    if (instance) instance->saveTimer.Changed(Engine::Time::RealtimeSinceStartup());
}

bool Game::ReducedMotion() {
    // Without a running game there is no player's choice, so the device's wish decides.
    const int32_t choice = instance ? instance->gameData.Settings.Motion : SettingsData::MotionAsDevice;
    if (choice == SettingsData::MotionAsDevice) return Engine::Application::PrefersReducedMotion();
    return choice == SettingsData::MotionReduced;
}

void Game::Buzz() {
    // Long enough to feel, short enough not to startle.
    constexpr int buzzMilliseconds = 30;
    if (instance && instance->gameData.Settings.Vibration) Engine::Application::Vibrate(buzzMilliseconds);
}

void Game::SaveData() {
    // Comes before the early returns, so the timer also hears of attempts that are skipped or
    // fail, and does not stay due because of them.
    saveTimer.Saved();
    // The storage now holds the other game; a save on losing focus or quitting before the restart
    // would overwrite it.
    if (replaced) return;
    if (!tutorial->IsDone()) return;
    Engine::Log::Info("Saving Data...");
    // The board writes its tiles into gameData, so this must precede SaveJSON or the file would
    // hold an older board.
    board->SaveData();
    gameData.LastCloseDate = Engine::Clock::UtcNow();
    if (Ostrel::Utils::JsonSerialization::SaveJSON(gameData)) {
        // Cleared so that a new run of failures is announced again.
        saveFailureShown = false;
        return;
    }
    // The next autosave tries again; the player hears of it once until a save gets through.
    if (saveFailureShown || !uiInfoPopup) return;
    saveFailureShown = true;
    uiInfoPopup->Show("Sorry!", "Your progress could not be saved. The game will keep trying.");
}

void Game::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        if (uiDebug) uiDebug->Log("ON FOCUS");
    } else {
        if (uiDebug) uiDebug->Log("LOST FOCUS");
        SaveData();
    }
}

void Game::OnApplicationPause(bool paused) {
    if (paused) {
        if (uiDebug) uiDebug->Log("ON PAUSE");
    } else {
        if (uiDebug) uiDebug->Log("BACK FROM PAUSE");
        CheckOfflineEarnings();
    }
}

const GameData& Game::LiveData() {
    board->SaveData();
    return gameData;
}

std::string Game::ExportCode() {
    return SaveTransfer::MakeCode(LiveData(), Engine::Clock::UtcNow());
}

void Game::ReplaceWith(const GameData& next) {
    // The current game is kept aside before the other is stored, and with its live tiles, so
    // RestorePrevious brings back the board as it was just now.
    SaveTransfer::KeepPrevious(LiveData());
    SaveTransfer::StoreImported(next, Engine::Clock::UtcNow());
    replaced = true;
    Engine::Application::RequestRestart();
}

bool Game::RestorePrevious() {
    const std::optional<GameData> previous = SaveTransfer::TakePrevious();
    // With nothing kept aside the current game simply goes on, and the caller learns of it by
    // false.
    if (!previous) return false;
    SaveTransfer::StoreImported(*previous, Engine::Clock::UtcNow());
    replaced = true;
    Engine::Application::RequestRestart();
    return true;
}

void Game::OnApplicationQuit() {
    SaveData();
}

void Game::CheckOfflineEarnings() {
    // A date below 1 means no save has recorded a time yet, so there is no absence to measure.
    if (!tutorial->IsDone() || gameData.LastCloseDate < 1) return;
    // The absence starts at the last save, or where the previous check stopped counting if that is later.
    const int64_t since = std::max(gameData.LastCloseDate, offlinePaidUntil);
    const int64_t nowUtc = Engine::Clock::UtcNow();
    // The mark never moves back. If it stands at 12:00 and the clock now says 11:00, it stays at
    // 12:00, and a check at 13:00 pays one hour, not two.
    offlinePaidUntil = std::max(nowUtc, since);
    const int64_t nowLocal = Engine::Clock::ToLocalTicks(nowUtc);
    const int64_t sinceLocal = Engine::Clock::ToLocalTicks(since);
    double t = static_cast<double>(nowLocal - sinceLocal) / static_cast<double>(Engine::Clock::TicksPerSecond);
    // A clock moved back since the last save earns nothing rather than taking coins away.
    t = std::max(t, 0.0);
    // Boxes are given the whole absence; capSeconds limits only the coins below.
    board->AddOfflineBoxes(t);

    double boosted = 0.0;
    const int64_t boostEnd = gameData.DoubleProduction.EffectiveEndDate(nowUtc);
    if (boostEnd > since) {
        const double untilEnd =
            static_cast<double>(boostEnd - since) / static_cast<double>(Engine::Clock::TicksPerSecond);
        // The boost counts up to its end but no longer than the absence itself.
        boosted = std::min(untilEnd, t);
    }
    const float d = static_cast<float>(boosted);
    const EconomyDefs::OfflineDefs& offline = EconomyDefs().offline;
    const float c = std::min(static_cast<float>(t), offline.capSeconds);
    // Boosted seconds count twice: 3600 seconds away with the boost ending after 1200 give 3600 +
    // 1200 = 4800, if the cap is above both. Each part is capped on its own, so the sum can reach
    // twice capSeconds.
    const float e = c + std::min(d, offline.capSeconds);
    const float amount = e * (board->CoinsProduction() * offline.rate);
    // From a minute on, the amount goes to the earnings window and is not added here; a shorter
    // absence is credited silently.
    if (c >= 60.0f) {
        uiOfflineEarnings->Show(amount);
    } else {
        economy->AddCoins(amount);
    }
}

}  // namespace Ostrel::Games::Merge
