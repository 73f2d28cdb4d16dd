#include "content/Screens/UIBoard.h"

#include "content/GameContent.h"
#include "content/Screens/ScreenStyle.h"
#include "game/HandPointer.h"
#include "game/UI/BannerClearance.h"
#include "game/UI/MergeButton.h"
#include "game/UI/PointerEventTrigger.h"
#include "game/UI/UIBoard.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIBoard* BuildUIBoard(Transform* parent) {
    GameObject* root = Ui::Stretched("UIBoard", parent);
    Transform* r = root->GetTransform();
    auto* hud = root->AddComponent<Merge::UIBoard>();

    // The controls stand in a frame that keeps clear of the banner's band (at the top of the screen on Android,
    // at the bottom on iOS; 15 % of the screen's width high, 162 of 1920 units on a 9:16 screen) and of the
    // logo's, which stands in that band until the first banner comes.
    constexpr float logoBand = Merge::BannerClearance::HudBand;
    GameObject* frame = Ui::Stretched("frame", root->GetTransform());
    auto* clearance = frame->AddComponent<Merge::BannerClearance>();
    clearance->minimumBand = logoBand;
    GameObject* logo = Ui::Stretched("logoObject", r);
    Ui::AddText(Ui::Element("logoText", logo->GetTransform(), centre, {}, {1000.0f, logoBand}), "OSTREL MERGE", 64.0f,
                gold);
    clearance->bandObject = logo->GetRectTransform();
    hud->logoObject = logo;
    r = frame->GetTransform();

    // Below the band the header, and beside it the settings and boost buttons, all above the highest tile row.
    GameObject* header = Ui::Element("headerObject", r, top, {-110.0f, -135.0f}, {820.0f, 260.0f});
    Ui::AddImage(header, Picture("ui_header", 820, 260), Color{0.1f, 0.08f, 0.25f, 0.85f})->SetRaycastTarget(false);
    hud->headerObject = header;
    hud->moneyText = Ui::AddText(
        Ui::Element("moneyText", header->GetTransform(), top, {90.0f, -75.0f}, {600.0f, 110.0f}), "0", 92.0f, gold);
    hud->moneyProductionText = Ui::AddText(
        Ui::Element("moneyProductionText", header->GetTransform(), top, {90.0f, -160.0f}, {600.0f, 70.0f}), "0", 50.0f);
    GameObject* level = Ui::Element("level", header->GetTransform(), {0.0f, 0.5f}, {110.0f, 20.0f}, {170.0f, 170.0f});
    Ui::AddImage(level, Picture("ui_level_badge", 170, 170), Color::FromRGBA32(90, 70, 200))->SetRaycastTarget(false);
    hud->levelText =
        Ui::AddText(Ui::Element("levelText", level->GetTransform(), centre, {}, {170.0f, 170.0f}), "1", 76.0f);
    GameObject* bar = Ui::Element("levelProgressBar", header->GetTransform(), bottom, {0.0f, 28.0f}, {740.0f, 36.0f});
    Ui::AddImage(bar, nullptr, Color{0.0f, 0.0f, 0.0f, 0.5f})->SetRaycastTarget(false);
    Engine::Image* fill = Ui::AddImage(Ui::Stretched("levelProgressBarImage", bar->GetTransform()), nullptr,
                                       Color::FromRGBA32(120, 230, 90));
    fill->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    fill->SetRaycastTarget(false);
    hud->levelProgressBarImage = fill;
    // Taller than the bar, so that its line (and a larger text size) has room.
    hud->levelProgressText = Ui::AddText(
        Ui::Element("levelProgressText", bar->GetTransform(), centre, {0.0f, 0.0f}, {740.0f, 48.0f}), "1/40", 32.0f);

    GameObject* settings = Ui::Element("settingsObject", r, {1.0f, 1.0f}, {-85.0f, -65.0f}, {120.0f, 120.0f});
    hud->settingsObject = settings;
    hud->settingsButton = Ui::Button<Merge::MergeButton>("settingsButton", settings->GetTransform(), centre, {},
                                                         {120.0f, 120.0f}, Picture("icon_settings", 120, 120), Color{});

    GameObject* boost =
        Ui::Element("doubleProductionButtonObject", r, {1.0f, 1.0f}, {-85.0f, -205.0f}, {120.0f, 120.0f});
    hud->doubleProductionButtonObject = boost;
    GameObject* active =
        Ui::Element("doubleProductionActiveBackground", boost->GetTransform(), centre, {}, {130.0f, 130.0f});
    Ui::AddImage(active, Picture("ui_icon_halo", 130, 130), Color::FromRGBA32(60, 220, 80))->SetRaycastTarget(false);
    hud->doubleProductionActiveBackground = active;
    GameObject* inactive =
        Ui::Element("doubleProductionInactiveBackground", boost->GetTransform(), centre, {}, {130.0f, 130.0f});
    Ui::AddImage(inactive, Picture("ui_icon_halo", 130, 130), Color::FromRGBA32(120, 100, 220, 140))
        ->SetRaycastTarget(false);
    hud->doubleProductionInactiveBackground = inactive;
    hud->doubleProductionButton =
        Ui::Button<Merge::MergeButton>("doubleProductionButton", boost->GetTransform(), centre, {}, {120.0f, 120.0f},
                                       Picture("icon_boost", 120, 120), Color{});

    GameObject* achievements = Ui::Element("achievementsObject", r, {0.0f, 0.0f}, {140.0f, 150.0f}, {180.0f, 180.0f});
    hud->achievementsObject = achievements;
    hud->achievementsButton =
        Ui::Button<Merge::MergeButton>("achievementsButton", achievements->GetTransform(), centre, {}, {180.0f, 180.0f},
                                       Picture("icon_achievements", 200, 200), Color{});
    GameObject* achievementsCta = Ui::Element("achievementsCallToActionObject", achievements->GetTransform(),
                                              {1.0f, 1.0f}, {-20.0f, -20.0f}, {56.0f, 56.0f});
    Ui::AddImage(achievementsCta, Picture("ui_marker", 56, 56), Color::FromRGBA32(240, 50, 50))
        ->SetRaycastTarget(false);
    hud->achievementsCallToActionObject = achievementsCta;

    // The bottom buttons stay inside the band that the camera fit keeps free of tiles at every level (the lowest
    // 15.5 % of the screen), so that none covers a tile a piece could be dropped on.
    GameObject* box = Ui::Element("boxObject", r, bottom, {0.0f, 165.0f}, {230.0f, 230.0f});
    hud->boxObject = box;
    Ui::AddImage(Ui::Element("boxBackground", box->GetTransform(), centre, {}, {230.0f, 230.0f}),
                 Picture("ui_box_slot", 300, 300), Color{0.1f, 0.08f, 0.25f, 0.9f})
        ->SetRaycastTarget(false);
    Engine::Image* boxFill = Ui::AddImage(Ui::Element("boxImage", box->GetTransform(), centre, {}, {214.0f, 214.0f}),
                                          nullptr, Color::FromRGBA32(255, 200, 60, 200));
    boxFill->SetFillMethod(Engine::Image::FillMethod::Vertical);
    boxFill->SetRaycastTarget(false);
    hud->boxImage = boxFill;
    hud->boxButton = Ui::Button<Merge::MergeButton>("boxButton", box->GetTransform(), centre, {}, {200.0f, 200.0f},
                                                    Picture("box_normal", 80, 92), Color{});
    GameObject* full = Ui::Element("boxFullObject", box->GetTransform(), centre, {0.0f, -80.0f}, {230.0f, 70.0f});
    Ui::AddText(full, "FULL", 60.0f, Color::FromRGBA32(255, 80, 80));
    hud->boxFullObject = full;

    GameObject* shop = Ui::Element("shopButtonObject", r, {1.0f, 0.0f}, {-140.0f, 150.0f}, {180.0f, 180.0f});
    hud->shopButtonObject = shop;
    hud->shopButton = Ui::Button<Merge::MergeButton>("shopButton", shop->GetTransform(), centre, {}, {180.0f, 180.0f},
                                                     Picture("icon_shop", 200, 200), Color{});
    GameObject* shopCta =
        Ui::Element("shopCallToActionObject", shop->GetTransform(), {1.0f, 1.0f}, {-20.0f, -20.0f}, {56.0f, 56.0f});
    Ui::AddImage(shopCta, Picture("ui_marker", 56, 56), Color::FromRGBA32(240, 50, 50))->SetRaycastTarget(false);
    hud->shopCallToActionObject = shopCta;

    // Inside the bottom band that the camera fit keeps free of tiles at every level (the lowest 15.5 % of
    // the screen), so that the button never covers a tile a piece could be dropped on.
    GameObject* remove = Ui::Element("removeButtonObject", r, bottom, {0.0f, 165.0f}, {220.0f, 220.0f});
    Ui::AddImage(remove, Picture("icon_remove", 220, 220), Color{});
    auto* hover = remove->AddComponent<Merge::PointerEventTrigger>();
    hover->onPointerEnter = [hud] { hud->OnPointerEnterRemoveButton(); };
    hover->onPointerExit = [hud] { hud->OnPointerExitRemoveButton(); };
    hover->onPointerDown = [hud] { hud->OnRemoveButtonDown(); };
    hud->removeButtonObject = remove;

    GameObject* hand = Ui::Element("handPointer", r, centre, {}, {150.0f, 150.0f});
    auto* handPointer = hand->AddComponent<Merge::HandPointer>();
    GameObject* scaler = Ui::Element("scaler", hand->GetTransform(), centre, {30.0f, -40.0f}, {150.0f, 150.0f});
    handPointer->scalerTransform = scaler->GetTransform();
    handPointer->handImage = Ui::AddImage(scaler, GameContent::Get().sprites.hand);
    handPointer->handImage->SetRaycastTarget(false);
    hud->handPointer = handPointer;
    return hud;
}

}  // namespace Content
