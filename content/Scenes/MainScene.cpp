/*
 * Creates the objects of the main scene and wires them together through the fields of one Game
 * component. Game is added first so that each later step can store what it made there: the
 * content, the camera, the board, the hand and then the screens. The screens hang under a
 * safe-area object inside the canvas, and keyboard focus is set up once they all exist.
 */
#include "content/Scenes/MainScene.h"

#include "content/GameContent.h"
#include "content/Screens/KeyboardFocus.h"
#include "content/Screens/ScreenStyle.h"
#include "content/Screens/UIAchievements.h"
#include "content/Screens/UIBoard.h"
#include "content/Screens/UIDebug.h"
#include "content/Screens/UIDoubleProduction.h"
#include "content/Screens/UIInfoPopup.h"
#include "content/Screens/UILoadingAd.h"
#include "content/Screens/UIMoveGame.h"
#include "content/Screens/UINewPiece.h"
#include "content/Screens/UIOfflineEarnings.h"
#include "content/Screens/UIRateUsPopup.h"
#include "content/Screens/UISettings.h"
#include "content/Screens/UIShop.h"
#include "content/Screens/UISurpriseBox.h"
#include "content/Screens/UITextBanner.h"
#include "content/UiBuilder.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Canvas.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/HandPointer.h"
#include "game/MergeCamera.h"
#include "game/UI/Announcer.h"
#include "game/UI/DesktopKeys.h"

namespace Content {

void BuildMainScene() {
    const GameContent& content = GameContent::Get();
    Engine::GameObject* gameObject = GameObject::Create("Game");
    auto* game = gameObject->AddComponent<Merge::Game>();
    // These are pointers into the content kept for the whole process, not copies. They stay valid
    // after this function returns and if the scene is built again, and numbers tuned through
    // ForTuning are seen through economyDefs.
    game->templates = &content.templates;
    game->sprites = &content.sprites;
    game->strings = &content.strings;
    game->animationCurves = &content.curves;
    game->sounds = &content.sounds;
    game->thirdpartiesConfig = &content.thirdparties;
    game->achievementDefs = &content.achievements;
    game->economyDefs = &content.economy;
    gameObject->AddComponent<Merge::DesktopKeys>();
    gameObject->AddComponent<Merge::Announcer>();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->SetBackgroundColor(Color::FromRGBA32(30, 24, 64));
    auto* fitter = cameraObject->AddComponent<Merge::MergeCamera>();
    fitter->camera = camera;
    // Game holds the MergeCamera, not the engine's camera; that one is reached through the
    // fitter's own field.
    game->camera = fitter;

    game->board = GameObject::Create("Board")->AddComponent<Merge::Board>();

    GameObject* hand = GameObject::Create("HandPointer");
    auto* handPointer = hand->AddComponent<Merge::HandPointer>();
    // The picture sits on a child, so scaling the child leaves the hand's own position alone. The
    // offset shifts the picture from that position: with the hand unscaled and unrotated at (2,
    // 1), the child is at (2.25, 0.65).
    GameObject* scaler = GameObject::Create("scaler", hand->GetTransform());
    scaler->GetTransform()->SetLocalPosition({0.25f, -0.35f, 0.0f});
    auto* handSprite = scaler->AddComponent<Engine::SpriteRenderer>();
    handSprite->SetSprite(content.sprites.hand);
    handSprite->SetSortingOrder(3000);
    handPointer->scalerTransform = scaler->GetTransform();
    handPointer->handSprite = handSprite;
    game->handPointer = handPointer;

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    // Keeps the default sorting order, because the loading scene's cover relies on its order of
    // 100 to lie over this canvas.
    canvasObject->AddComponent<Engine::Canvas>();
    GameObject* safeArea = Ui::Stretched("SafeArea", canvasObject->GetTransform());
    game->safeArea = safeArea->GetRectTransform();
    Transform* s = safeArea->GetTransform();
    // The order of these calls is the stacking order: a screen built later lies over those before
    // it. The board's UI is therefore at the bottom, the popups above it, and the ad-loading and
    // debug screens on top. Moving a line changes what covers what.
    game->uiBoard = BuildUIBoard(s);
    game->uiTextBanner = BuildUITextBanner(s);
    game->uiOfflineEarnings = BuildUIOfflineEarnings(s);
    game->uiShop = BuildUIShop(s);
    game->uiAchievements = BuildUIAchievements(s);
    game->uiSettings = BuildUISettings(s);
    game->uiDoubleProduction = BuildUIDoubleProduction(s);
    game->uiSurpriseBox = BuildUISurpriseBox(s);
    game->uiNewPiece = BuildUINewPiece(s);
    game->uiRateUsPopup = BuildUIRateUsPopup(s);
    game->uiInfoPopup = BuildUIInfoPopup(s);
    // Over the welcome: a page opened with a save code's link shows its preview on a new game.
    game->uiMoveGame = BuildUIMoveGame(s);
    game->uiLoadingAd = BuildUILoadingAd(s);
    game->uiDebug = BuildUIDebug(s);
    // Comes last, when every screen is in place, and receives the canvas itself rather than the
    // safe area.
    BuildKeyboardFocus(gameObject, canvasObject->GetTransform());
}

}  // namespace Content
