#include "content/Scenes/MainScene.h"

#include "content/GameContent.h"
#include "content/UiBuilder.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Canvas.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/HandPointer.h"
#include "game/MergeCamera.h"
#include "game/UI/AchievementItem.h"
#include "game/UI/MergeButton.h"
#include "game/UI/PointerEventTrigger.h"
#include "game/UI/ShopItem.h"
#include "game/UI/UIAchievements.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIDebug.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UILoadingAd.h"
#include "game/UI/UINewPiece.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UIRateUsPopup.h"
#include "game/UI/UIShop.h"
#include "game/UI/UITextBanner.h"

namespace Content {

namespace Merge = Ostrel::Games::Merge;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;

namespace {
const Color panelColor = Color::FromRGBA32(44, 36, 92);
const Color buttonColor = Color::FromRGBA32(255, 170, 40);
const Color dimColor{0.0f, 0.0f, 0.0f, 0.6f};
const Color gold = Color::FromRGBA32(255, 214, 90);
constexpr Vector2 top{0.5f, 1.0f};
constexpr Vector2 centre{0.5f, 0.5f};
constexpr Vector2 bottom{0.5f, 0.0f};

Engine::SpriteRef Ui(const char* name, float w, float h) { return MakeSprite(name, w, h); }

// A popup root: full screen, a canvas group, a dimmed backdrop that swallows taps, and a centred panel.
GameObject* PopupRoot(const char* name, Transform* parent, Vector2 panelSize, Engine::CanvasGroup*& group,
                      Engine::RectTransform*& panel) {
    GameObject* root = Ui::Stretched(name, parent);
    Ui::AddImage(root, nullptr, dimColor);
    group = Ui::AddGroup(root);
    GameObject* p = Ui::Element("panel", root->GetTransform(), centre, {0.0f, 0.0f}, panelSize);
    Ui::AddImage(p, Ui("ui_panel", 900, 700), panelColor);
    panel = p->GetRectTransform();
    return root;
}

Merge::UIBoard* BuildHud(Transform* parent) {
    GameObject* root = Ui::Stretched("UIBoard", parent);
    Transform* r = root->GetTransform();
    auto* hud = root->AddComponent<Merge::UIBoard>();

    GameObject* header = Ui::Element("headerObject", r, top, {0.0f, -150.0f}, {1000.0f, 260.0f});
    Ui::AddImage(header, Ui("ui_header", 1000, 260), Color{0.1f, 0.08f, 0.25f, 0.85f})->SetRaycastTarget(false);
    hud->headerObject = header;
    hud->moneyText = Ui::AddText(Ui::Element("moneyText", header->GetTransform(), top, {60.0f, -75.0f}, {700.0f, 110.0f}),
                                 "0", 92.0f, gold);
    hud->moneyProductionText =
        Ui::AddText(Ui::Element("moneyProductionText", header->GetTransform(), top, {60.0f, -160.0f}, {700.0f, 70.0f}), "0",
                    50.0f);
    GameObject* level = Ui::Element("level", header->GetTransform(), {0.0f, 0.5f}, {110.0f, 20.0f}, {170.0f, 170.0f});
    Ui::AddImage(level, Ui("ui_level_badge", 170, 170), Color::FromRGBA32(90, 70, 200))->SetRaycastTarget(false);
    hud->levelText = Ui::AddText(Ui::Element("levelText", level->GetTransform(), centre, {}, {170.0f, 170.0f}), "1", 76.0f);
    GameObject* bar = Ui::Element("levelProgressBar", header->GetTransform(), bottom, {0.0f, 28.0f}, {900.0f, 36.0f});
    Ui::AddImage(bar, nullptr, Color{0.0f, 0.0f, 0.0f, 0.5f})->SetRaycastTarget(false);
    Engine::Image* fill = Ui::AddImage(Ui::Stretched("levelProgressBarImage", bar->GetTransform()), nullptr,
                                       Color::FromRGBA32(120, 230, 90));
    fill->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    fill->SetRaycastTarget(false);
    hud->levelProgressBarImage = fill;
    hud->levelProgressText = Ui::AddText(Ui::Stretched("levelProgressText", bar->GetTransform()), "1/40", 32.0f);

    GameObject* settings = Ui::Element("settingsObject", r, {1.0f, 1.0f}, {-80.0f, -345.0f}, {120.0f, 120.0f});
    hud->settingsObject = settings;
    hud->settingsButton = Ui::Button<Merge::MergeButton>("settingsButton", settings->GetTransform(), centre, {}, {120.0f, 120.0f},
                                                          Ui("icon_settings", 120, 120), Color{});

    GameObject* boost = Ui::Element("doubleProductionButtonObject", r, {1.0f, 1.0f}, {-80.0f, -485.0f}, {120.0f, 120.0f});
    hud->doubleProductionButtonObject = boost;
    GameObject* active = Ui::Element("doubleProductionActiveBackground", boost->GetTransform(), centre, {}, {130.0f, 130.0f});
    Ui::AddImage(active, nullptr, Color::FromRGBA32(40, 200, 60))->SetRaycastTarget(false);
    hud->doubleProductionActiveBackground = active;
    GameObject* inactive = Ui::Element("doubleProductionInactiveBackground", boost->GetTransform(), centre, {}, {130.0f, 130.0f});
    Ui::AddImage(inactive, nullptr, panelColor)->SetRaycastTarget(false);
    hud->doubleProductionInactiveBackground = inactive;
    hud->doubleProductionButton = Ui::Button<Merge::MergeButton>("doubleProductionButton", boost->GetTransform(), centre, {},
                                                                  {120.0f, 120.0f}, Ui("icon_boost", 120, 120), Color{});

    GameObject* achievements = Ui::Element("achievementsObject", r, {0.0f, 0.0f}, {140.0f, 150.0f}, {180.0f, 180.0f});
    hud->achievementsObject = achievements;
    hud->achievementsButton = Ui::Button<Merge::MergeButton>("achievementsButton", achievements->GetTransform(), centre, {},
                                                              {180.0f, 180.0f}, Ui("icon_achievements", 200, 200), Color{});
    GameObject* achievementsCta = Ui::Element("achievementsCallToActionObject", achievements->GetTransform(), {1.0f, 1.0f},
                                              {-20.0f, -20.0f}, {56.0f, 56.0f});
    Ui::AddImage(achievementsCta, Ui("ui_marker", 56, 56), Color::FromRGBA32(240, 50, 50))->SetRaycastTarget(false);
    hud->achievementsCallToActionObject = achievementsCta;

    // The bottom buttons stay inside the band that the camera fit keeps free of tiles at every level (the lowest
    // 15.5 % of the screen), so that none covers a tile a piece could be dropped on.
    GameObject* box = Ui::Element("boxObject", r, bottom, {0.0f, 165.0f}, {230.0f, 230.0f});
    hud->boxObject = box;
    Ui::AddImage(Ui::Element("boxBackground", box->GetTransform(), centre, {}, {230.0f, 230.0f}), Ui("ui_box_slot", 300, 300),
                 Color{0.1f, 0.08f, 0.25f, 0.9f})
        ->SetRaycastTarget(false);
    Engine::Image* boxFill = Ui::AddImage(Ui::Element("boxImage", box->GetTransform(), centre, {}, {214.0f, 214.0f}), nullptr,
                                          Color::FromRGBA32(255, 200, 60, 200));
    boxFill->SetFillMethod(Engine::Image::FillMethod::Vertical);
    boxFill->SetRaycastTarget(false);
    hud->boxImage = boxFill;
    hud->boxButton = Ui::Button<Merge::MergeButton>("boxButton", box->GetTransform(), centre, {}, {200.0f, 200.0f},
                                                     Ui("box_normal", 80, 92), Color{});
    GameObject* full = Ui::Element("boxFullObject", box->GetTransform(), centre, {0.0f, -80.0f}, {230.0f, 70.0f});
    Ui::AddText(full, "FULL", 60.0f, Color::FromRGBA32(255, 80, 80));
    hud->boxFullObject = full;

    GameObject* shop = Ui::Element("shopButtonObject", r, {1.0f, 0.0f}, {-140.0f, 150.0f}, {180.0f, 180.0f});
    hud->shopButtonObject = shop;
    hud->shopButton = Ui::Button<Merge::MergeButton>("shopButton", shop->GetTransform(), centre, {}, {180.0f, 180.0f},
                                                      Ui("icon_shop", 200, 200), Color{});
    GameObject* shopCta = Ui::Element("shopCallToActionObject", shop->GetTransform(), {1.0f, 1.0f}, {-20.0f, -20.0f}, {56.0f, 56.0f});
    Ui::AddImage(shopCta, Ui("ui_marker", 56, 56), Color::FromRGBA32(240, 50, 50))->SetRaycastTarget(false);
    hud->shopCallToActionObject = shopCta;

    // Inside the bottom band that the camera fit keeps free of tiles at every level (the lowest 15.5 % of
    // the screen), so that the button never covers a tile a piece could be dropped on.
    GameObject* remove = Ui::Element("removeButtonObject", r, bottom, {0.0f, 165.0f}, {220.0f, 220.0f});
    Ui::AddImage(remove, Ui("icon_remove", 220, 220), Color{});
    auto* hover = remove->AddComponent<Merge::PointerEventTrigger>();
    hover->onPointerEnter = [hud] { hud->OnPointerEnterRemoveButton(); };
    hover->onPointerExit = [hud] { hud->OnPointerExitRemoveButton(); };
    hud->removeButtonObject = remove;

    GameObject* logo = Ui::Element("logoObject", r, bottom, {0.0f, 25.0f}, {500.0f, 50.0f});
    Ui::AddText(logo, "OSTREL MERGE", 40.0f, gold);
    hud->logoObject = logo;

    GameObject* hand = Ui::Element("handPointer", r, centre, {}, {150.0f, 150.0f});
    auto* handPointer = hand->AddComponent<Merge::HandPointer>();
    GameObject* scaler = Ui::Element("scaler", hand->GetTransform(), centre, {30.0f, -40.0f}, {150.0f, 150.0f});
    handPointer->scalerTransform = scaler->GetTransform();
    handPointer->handImage = Ui::AddImage(scaler, GameContent::Get().sprites.hand);
    handPointer->handImage->SetRaycastTarget(false);
    hud->handPointer = handPointer;
    return hud;
}

Merge::UIInfoPopup* BuildInfoPopup(Transform* parent) {
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* panel = nullptr;
    GameObject* root = PopupRoot("UIInfoPopup", parent, {900.0f, 700.0f}, group, panel);
    auto* popup = root->AddComponent<Merge::UIInfoPopup>();
    popup->canvasGroup = group;
    popup->panelTransform = panel;
    popup->headerText = Ui::AddText(Ui::Element("headerText", panel, top, {0.0f, -90.0f}, {820.0f, 120.0f}), "", 84.0f, gold);
    popup->infoText = Ui::AddText(Ui::Element("infoText", panel, centre, {0.0f, 20.0f}, {820.0f, 300.0f}), "", 54.0f);
    popup->okButton = Ui::Button<Merge::MergeButton>("okButton", panel, bottom, {0.0f, 110.0f}, {400.0f, 140.0f},
                                                      Ui("ui_button", 400, 140), buttonColor, "OK", 64.0f);
    return popup;
}

Merge::UINewPiece* BuildNewPiece(Transform* parent) {
    GameObject* root = Ui::Stretched("UINewPiece", parent);
    Ui::AddImage(root, nullptr, dimColor);
    auto* popup = root->AddComponent<Merge::UINewPiece>();
    popup->canvasGroup = Ui::AddGroup(root);
    GameObject* banner = Ui::Element("banner", root->GetTransform(), centre, {0.0f, 560.0f}, {900.0f, 200.0f});
    Ui::AddImage(banner, Ui("ui_banner", 900, 200), Color::FromRGBA32(200, 60, 140));
    popup->bannerTransform = banner->GetRectTransform();
    popup->headerText = Ui::AddText(Ui::Stretched("headerText", banner->GetTransform()), "", 84.0f);
    GameObject* panel = Ui::Element("panel", root->GetTransform(), centre, {0.0f, -40.0f}, {900.0f, 900.0f});
    Ui::AddImage(panel, Ui("ui_panel", 900, 900), panelColor);
    popup->panelTransform = panel->GetRectTransform();
    GameObject* lights = Ui::Element("lights", panel->GetTransform(), centre, {0.0f, 90.0f}, {760.0f, 760.0f});
    Ui::AddImage(lights, Ui("light_rays", 760, 760), Color{1.0f, 0.95f, 0.6f, 0.5f})->SetRaycastTarget(false);
    popup->lightsTransform = lights->GetRectTransform();
    GameObject* piece = Ui::Element("piece", panel->GetTransform(), centre, {0.0f, 90.0f}, {90.0f, 90.0f});
    popup->pieceImage = Ui::AddImage(piece, nullptr);
    popup->pieceImage->SetPreserveAspect(true);
    popup->pieceImage->SetRaycastTarget(false);
    popup->pieceTransform = piece->GetRectTransform();
    popup->pieceText = Ui::AddText(Ui::Element("pieceText", panel->GetTransform(), bottom, {0.0f, 250.0f}, {820.0f, 100.0f}),
                                   "", 70.0f, gold);
    popup->okButton = Ui::Button<Merge::MergeButton>("okButton", panel->GetTransform(), bottom, {0.0f, 110.0f},
                                                      {400.0f, 140.0f}, Ui("ui_button", 400, 140), buttonColor, "OK", 64.0f);
    return popup;
}

Merge::UIOfflineEarnings* BuildOfflineEarnings(Transform* parent) {
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* panel = nullptr;
    GameObject* root = PopupRoot("UIOfflineEarnings", parent, {900.0f, 900.0f}, group, panel);
    auto* popup = root->AddComponent<Merge::UIOfflineEarnings>();
    popup->canvasGroup = group;
    popup->panelTransform = panel;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -100.0f}, {820.0f, 120.0f}), "Welcome back!", 80.0f, gold);
    Ui::AddText(Ui::Element("caption", panel, top, {0.0f, -220.0f}, {820.0f, 80.0f}), "While you were away you earned", 46.0f);
    popup->offlineEarningsText =
        Ui::AddText(Ui::Element("offlineEarningsText", panel, centre, {0.0f, 60.0f}, {820.0f, 140.0f}), "", 110.0f, gold);
    popup->closeButton = Ui::Button<Merge::MergeButton>("closeButton", panel, bottom, {0.0f, 130.0f}, {420.0f, 140.0f},
                                                         Ui("ui_button", 420, 140), buttonColor, "Collect", 60.0f);
    // The doubling offer waits for rewarded advertising; until then it stays hidden.
    popup->adButton = Ui::Button<Merge::MergeButton>("adButton", panel, bottom, {0.0f, 300.0f}, {420.0f, 140.0f},
                                                      Ui("ui_button", 420, 140), Color::FromRGBA32(60, 200, 90));
    popup->doubleOfflineEarningsText =
        Ui::AddText(Ui::Stretched("doubleOfflineEarningsText", popup->adButton->GetTransform()), "", 56.0f);
    popup->adButton->GetGameObject()->SetActive(false);
    return popup;
}

// The close cross of the full-height screens, top right of their panel.
Merge::MergeButton* CloseCross(Engine::RectTransform* panel) {
    return Ui::Button<Merge::MergeButton>("closeButton", panel, {1.0f, 1.0f}, {-75.0f, -75.0f}, {110.0f, 110.0f},
                                          Ui("icon_close", 110, 110), Color::FromRGBA32(200, 60, 80), "X", 64.0f);
}

// A shop slot; the template lays the slots out in a 5-wide grid, in the order they are made.
Merge::ShopItem* BuildShopItem(Transform* parent) {
    constexpr int columns = 5;
    constexpr Vector2 cell{200.0f, 210.0f};
    const int i = parent ? parent->ChildCount() : 0;
    const Vector2 at{cell.x * (static_cast<float>(i % columns) + 0.5f), -cell.y * (static_cast<float>(i / columns) + 0.5f)};
    GameObject* root = Ui::Element("ShopItem", parent, {0.0f, 1.0f}, at, {192.0f, 202.0f});
    Ui::AddImage(root, Ui("ui_slot", 192, 202), Color::FromRGBA32(70, 58, 140));
    Transform* r = root->GetTransform();
    auto* item = root->AddComponent<Merge::ShopItem>();

    item->titleText = Ui::AddText(Ui::Element("titleText", r, top, {0.0f, -20.0f}, {184.0f, 32.0f}), "", 26.0f);
    item->pieceImage = Ui::AddImage(Ui::Element("pieceImage", r, centre, {0.0f, 20.0f}, {84.0f, 84.0f}), nullptr);
    item->pieceImage->SetPreserveAspect(true);
    item->pieceImage->SetRaycastTarget(false);

    GameObject* banner = Ui::Element("newBannerObject", r, {0.0f, 1.0f}, {38.0f, -58.0f}, {66.0f, 30.0f});
    Ui::AddImage(banner, Ui("ui_ribbon", 66, 30), Color::FromRGBA32(230, 50, 70))->SetRaycastTarget(false);
    Ui::AddText(Ui::Stretched("label", banner->GetTransform()), "NEW", 22.0f);
    item->newBannerObject = banner;

    item->freeButton = Ui::Button<Merge::MergeButton>("freeButton", r, {1.0f, 1.0f}, {-42.0f, -60.0f}, {76.0f, 44.0f},
                                                      Ui("ui_button", 76, 44), Color::FromRGBA32(60, 200, 90), "FREE", 22.0f);
    // The slot plays its own sounds: a click for a purchase, the refusal sound for a refused one.
    item->freeButton->playOnPointerClickSound = false;

    item->buyButton = Ui::Button<Merge::MergeButton>("buyButton", r, bottom, {0.0f, 42.0f}, {180.0f, 74.0f},
                                                     Ui("ui_button", 180, 74), buttonColor);
    item->buyButton->playOnPointerClickSound = false;
    item->buyButtonImage = item->buyButton->GetComponent<Engine::Image>();
    Transform* b = item->buyButton->GetTransform();
    item->priceText = Ui::AddText(Ui::Element("priceText", b, top, {0.0f, -20.0f}, {176.0f, 34.0f}), "", 28.0f);
    item->priceText->SetSpriteAsset(0, GameContent::Get().sprites.coin);
    GameObject* unlocked = Ui::Stretched("unlockedGroup", b);
    item->unlockedGroup = unlocked;
    item->buyTextObject = Ui::Element("buyTextObject", unlocked->GetTransform(), bottom, {0.0f, 18.0f}, {176.0f, 30.0f});
    Ui::AddText(item->buyTextObject, "BUY", 26.0f);
    item->cantBuyObject = Ui::Element("cantBuyObject", unlocked->GetTransform(), bottom, {0.0f, 18.0f}, {176.0f, 30.0f});
    Ui::AddText(item->cantBuyObject, "NOT ENOUGH", 20.0f, Color::FromRGBA32(255, 200, 200));
    GameObject* locked = Ui::Stretched("lockedGroup", b);
    Ui::AddText(Ui::Element("label", locked->GetTransform(), bottom, {0.0f, 18.0f}, {176.0f, 30.0f}), "LOCKED", 20.0f,
                Color::FromRGBA32(210, 210, 220));
    item->lockedGroup = locked;
    return item;
}

Merge::UIShop* BuildShop(Transform* parent) {
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* panel = nullptr;
    // No scrolling on this canvas: the panel holds all 34 slots at once.
    GameObject* root = PopupRoot("UIShop", parent, {1040.0f, 1660.0f}, group, panel);
    auto* screen = root->AddComponent<Merge::UIShop>();
    screen->canvasGroup = group;
    screen->panelTransform = panel;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -75.0f}, {700.0f, 110.0f}), "Shop", 84.0f, gold);
    screen->closeButton = CloseCross(panel);
    screen->content = Ui::Element("content", panel, top, {0.0f, -885.0f}, {1000.0f, 1470.0f})->GetRectTransform();
    screen->slotTemplate = {"ShopItem", BuildShopItem};
    screen->buyButtonNormalColor = buttonColor;
    screen->buyButtonLockedColor = Color::FromRGBA32(110, 104, 140);
    return screen;
}

// An achievement slot; the template stacks the slots top down, in the order they are made.
Merge::AchievementItem* BuildAchievementItem(Transform* parent) {
    constexpr float rowHeight = 185.0f;
    const int i = parent ? parent->ChildCount() : 0;
    GameObject* root = Ui::Element("AchievementItem", parent, top, {0.0f, -rowHeight * (static_cast<float>(i) + 0.5f)},
                                   {950.0f, 176.0f});
    Ui::AddImage(root, Ui("ui_slot", 950, 176), Color::FromRGBA32(70, 58, 140));
    Transform* r = root->GetTransform();
    auto* item = root->AddComponent<Merge::AchievementItem>();

    GameObject* medalSlot = Ui::Element("medalSlot", r, {0.0f, 0.5f}, {80.0f, 0.0f}, {124.0f, 124.0f});
    Ui::AddImage(medalSlot, Ui("ui_medal_slot", 124, 124), Color{0.0f, 0.0f, 0.0f, 0.35f})->SetRaycastTarget(false);
    item->medalImage = Ui::AddImage(Ui::Element("medalImage", medalSlot->GetTransform(), centre, {}, {96.0f, 96.0f}), nullptr);
    item->medalImage->SetRaycastTarget(false);

    item->nameText = Ui::AddText(Ui::Element("nameText", r, {0.0f, 1.0f}, {300.0f, -36.0f}, {300.0f, 52.0f}), "", 42.0f, gold,
                                 Engine::Text::Alignment::Left);
    for (int k = 0; k < 3; ++k) {
        GameObject* starSlot = Ui::Element("starSlot_" + std::to_string(k), r, {0.0f, 1.0f},
                                           {490.0f + 50.0f * static_cast<float>(k), -36.0f}, {46.0f, 46.0f});
        Ui::AddImage(starSlot, Ui("star_off", 64, 64))->SetRaycastTarget(false);
        Engine::Image* star = Ui::AddImage(Ui::Stretched("star", starSlot->GetTransform()), Ui("star_on", 64, 64));
        star->SetRaycastTarget(false);
        item->stars.push_back(star);
    }
    item->descriptionText = Ui::AddText(Ui::Element("descriptionText", r, {0.0f, 0.5f}, {390.0f, 0.0f}, {480.0f, 44.0f}), "",
                                        30.0f, Color{}, Engine::Text::Alignment::Left);
    GameObject* bar = Ui::Element("progressBar", r, {0.0f, 0.0f}, {390.0f, 38.0f}, {480.0f, 36.0f});
    Ui::AddImage(bar, nullptr, Color{0.0f, 0.0f, 0.0f, 0.5f})->SetRaycastTarget(false);
    item->progressBar = bar;
    item->progressBarImage = Ui::AddImage(Ui::Stretched("progressBarImage", bar->GetTransform()), nullptr,
                                          Color::FromRGBA32(120, 230, 90));
    item->progressBarImage->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    item->progressBarImage->SetRaycastTarget(false);
    item->progressText = Ui::AddText(Ui::Stretched("progressText", bar->GetTransform()), "", 26.0f);

    item->rewardButton = Ui::Button<Merge::MergeButton>("rewardButton", r, {1.0f, 0.5f}, {-140.0f, 0.0f}, {240.0f, 124.0f},
                                                        Ui("ui_button", 240, 124), Color::FromRGBA32(60, 200, 90));
    // A claim has its own sound, and a press that claims nothing is silent.
    item->rewardButton->playOnPointerClickSound = false;
    item->rewardButtonImage = item->rewardButton->GetComponent<Engine::Image>();
    Transform* b = item->rewardButton->GetTransform();
    Ui::AddText(Ui::Element("caption", b, top, {0.0f, -30.0f}, {230.0f, 40.0f}), "CLAIM", 30.0f);
    item->rewardText = Ui::AddText(Ui::Element("rewardText", b, bottom, {0.0f, 38.0f}, {230.0f, 44.0f}), "", 34.0f);
    item->rewardText->SetSpriteAsset(0, GameContent::Get().sprites.coin);
    return item;
}

Merge::UIAchievements* BuildAchievements(Transform* parent) {
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* panel = nullptr;
    GameObject* root = PopupRoot("UIAchievements", parent, {1000.0f, 1660.0f}, group, panel);
    auto* screen = root->AddComponent<Merge::UIAchievements>();
    screen->canvasGroup = group;
    screen->panelTransform = panel;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -75.0f}, {700.0f, 110.0f}), "Achievements", 80.0f, gold);
    screen->closeButton = CloseCross(panel);
    screen->content = Ui::Element("content", panel, top, {0.0f, -890.0f}, {960.0f, 1480.0f})->GetRectTransform();
    screen->slotTemplate = {"AchievementItem", BuildAchievementItem};
    screen->rewardButtonNormalColor = Color::FromRGBA32(60, 200, 90);
    screen->rewardButtonLockedColor = Color::FromRGBA32(110, 104, 140);
    return screen;
}

Merge::UIRateUsPopup* BuildRateUsPopup(Transform* parent) {
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* panel = nullptr;
    GameObject* root = PopupRoot("UIRateUsPopup", parent, {900.0f, 800.0f}, group, panel);
    auto* popup = root->AddComponent<Merge::UIRateUsPopup>();
    popup->canvasGroup = group;
    popup->panelTransform = panel;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -90.0f}, {820.0f, 110.0f}), "Enjoying the game?", 72.0f, gold);
    Ui::AddText(Ui::Element("info", panel, top, {0.0f, -220.0f}, {820.0f, 120.0f}), "Tell us with a rating in the store!", 50.0f);
    for (int k = 0; k < 5; ++k)
        Ui::AddImage(Ui::Element("star_" + std::to_string(k), panel, centre, {-240.0f + 120.0f * static_cast<float>(k), 20.0f},
                                 {100.0f, 100.0f}),
                     Ui("star_on", 64, 64))
            ->SetRaycastTarget(false);
    popup->closeButton = Ui::Button<Merge::MergeButton>("closeButton", panel, bottom, {-200.0f, 120.0f}, {340.0f, 140.0f},
                                                         Ui("ui_button", 340, 140), Color::FromRGBA32(110, 104, 140), "Later",
                                                         60.0f);
    popup->okButton = Ui::Button<Merge::MergeButton>("okButton", panel, bottom, {200.0f, 120.0f}, {340.0f, 140.0f},
                                                      Ui("ui_button", 340, 140), buttonColor, "Rate", 60.0f);
    return popup;
}

Merge::UITextBanner* BuildTextBanner(Transform* parent) {
    GameObject* root = Ui::Element("UITextBanner", parent, top, {0.0f, -520.0f}, {1000.0f, 160.0f});
    Ui::AddImage(root, Ui("ui_banner", 1000, 160), Color{0.1f, 0.08f, 0.25f, 0.9f})->SetRaycastTarget(false);
    auto* banner = root->AddComponent<Merge::UITextBanner>();
    banner->canvasGroup = Ui::AddGroup(root);
    banner->canvasGroup->SetBlocksRaycasts(false);
    banner->textMesh = Ui::AddText(Ui::Stretched("textMesh", root->GetTransform()), "", 54.0f);
    return banner;
}

Merge::UILoadingAd* BuildLoadingAd(Transform* parent) {
    GameObject* root = Ui::Stretched("UILoadingAd", parent);
    Ui::AddImage(root, nullptr, Color{0.0f, 0.0f, 0.0f, 0.75f});
    auto* overlay = root->AddComponent<Merge::UILoadingAd>();
    overlay->canvasGroup = Ui::AddGroup(root);
    Ui::AddText(Ui::Element("caption", root->GetTransform(), centre, {}, {900.0f, 120.0f}), "Loading...", 70.0f);
    return overlay;
}

Merge::UIDebug* BuildDebug(Transform* parent) {
    GameObject* root = Ui::Element("UIDebug", parent, {0.0f, 0.5f}, {260.0f, 0.0f}, {500.0f, 600.0f});
    auto* debug = root->AddComponent<Merge::UIDebug>();
    debug->content = Ui::AddText(root, "", 28.0f, Color{1.0f, 1.0f, 1.0f, 0.8f}, Engine::Text::Alignment::Left);
    // The on-screen log is for developers; players never see it.
    root->SetActive(false);
    return debug;
}
}  // namespace

void BuildMainScene() {
    const GameContent& content = GameContent::Get();
    Engine::GameObject* gameObject = GameObject::Create("Game");
    auto* game = gameObject->AddComponent<Merge::Game>();
    game->templates = &content.templates;
    game->sprites = &content.sprites;
    game->strings = &content.strings;
    game->animationCurves = &content.curves;
    game->sounds = &content.sounds;
    game->thirdpartiesConfig = &content.thirdparties;
    game->achievementDefs = &content.achievements;

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->SetBackgroundColor(Color::FromRGBA32(30, 24, 64));
    auto* fitter = cameraObject->AddComponent<Merge::MergeCamera>();
    fitter->camera = camera;
    game->camera = fitter;

    game->board = GameObject::Create("Board")->AddComponent<Merge::Board>();

    GameObject* hand = GameObject::Create("HandPointer");
    auto* handPointer = hand->AddComponent<Merge::HandPointer>();
    GameObject* scaler = GameObject::Create("scaler", hand->GetTransform());
    scaler->GetTransform()->SetLocalPosition({0.25f, -0.35f, 0.0f});
    auto* handSprite = scaler->AddComponent<Engine::SpriteRenderer>();
    handSprite->SetSprite(content.sprites.hand);
    handSprite->SetSortingOrder(3000);
    handPointer->scalerTransform = scaler->GetTransform();
    handPointer->handSprite = handSprite;
    game->handPointer = handPointer;

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    canvasObject->AddComponent<Engine::Canvas>();
    GameObject* safeArea = Ui::Stretched("SafeArea", canvasObject->GetTransform());
    game->safeArea = safeArea->GetRectTransform();
    Transform* s = safeArea->GetTransform();
    game->uiBoard = BuildHud(s);
    game->uiTextBanner = BuildTextBanner(s);
    game->uiOfflineEarnings = BuildOfflineEarnings(s);
    game->uiShop = BuildShop(s);
    game->uiAchievements = BuildAchievements(s);
    game->uiNewPiece = BuildNewPiece(s);
    game->uiRateUsPopup = BuildRateUsPopup(s);
    game->uiInfoPopup = BuildInfoPopup(s);
    game->uiLoadingAd = BuildLoadingAd(s);
    game->uiDebug = BuildDebug(s);
}

}  // namespace Content
