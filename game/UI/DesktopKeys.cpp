#include "game/UI/DesktopKeys.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/UI/PointerEvents.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIAchievements.h"
#include "game/UI/UIDebug.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UILoadingAd.h"
#include "game/UI/UINewPiece.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UIRateUsPopup.h"
#include "game/UI/UISettings.h"
#include "game/UI/UIShop.h"
#include "game/UI/UISurpriseBox.h"
#include "sdk/MobileAds/Sandbox.h"

namespace Ostrel::Games::Merge {

namespace {

// A popup and the buttons that close it, the innermost first (the credits close before the settings).
struct Closable {
    const Engine::Component* screen;
    MergeButton* buttons[2];
};

bool Shown(const Engine::Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }

// Whatever an SDK draws over the game takes its keys as it takes its touches.
bool SdkAboveTheGame() {
    return Sdk::MobileAds::Sandbox::IsShowing() || Sdk::MobileAds::Sandbox::State().FormShowing ||
           Engine::GameObject::Find("[SocialView]") != nullptr;
}

}  // namespace

void DesktopKeys::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::M))
        if (Merge::UISettings* settings = Game::UISettings()) settings->ToggleMute();
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F3))
        if (Merge::UIDebug* debug = Game::UIDebug()) debug->GetGameObject()->SetActive(!debug->GetGameObject()->ActiveSelf());
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) CloseTopmostPopup();
}

void DesktopKeys::CloseTopmostPopup() {
    if (!Game::Instance() || SdkAboveTheGame()) return;
    const UISettings* settings = Game::UISettings();
    const UIShop* shop = Game::UIShop();
    const UIAchievements* achievements = Game::UIAchievements();
    const UINewPiece* newPiece = Game::UINewPiece();
    const UISurpriseBox* surprise = Game::UISurpriseBox();
    const UIOfflineEarnings* offline = Game::UIOfflineEarnings();
    const UIDoubleProduction* boost = Game::UIDoubleProduction();
    const UIRateUsPopup* rateUs = Game::UIRateUsPopup();
    const UIInfoPopup* info = Game::UIInfoPopup();
    // The loading overlay has no close button: while it waits for an ad, the key does nothing.
    const Closable popups[] = {
        {offline, {offline ? offline->closeButton : nullptr, nullptr}},
        {newPiece, {newPiece ? newPiece->okButton : nullptr, nullptr}},
        {shop, {shop ? shop->closeButton : nullptr, nullptr}},
        {info, {info ? info->okButton : nullptr, nullptr}},
        {rateUs, {rateUs ? rateUs->closeButton : nullptr, nullptr}},
        {surprise, {surprise ? surprise->closeButton : nullptr, nullptr}},
        {achievements, {achievements ? achievements->closeButton : nullptr, nullptr}},
        {settings, {settings ? settings->closeCreditsButton : nullptr, settings ? settings->closeButton : nullptr}},
        {Game::UILoadingAd(), {nullptr, nullptr}},
        {boost, {boost ? boost->closeButton : nullptr, nullptr}},
    };
    // The screens are siblings on the canvas, drawn in that order: the last one shown is on top.
    const Closable* topmost = nullptr;
    for (const Closable& popup : popups)
        if (Shown(popup.screen) &&
            (!topmost || popup.screen->GetTransform()->SiblingIndex() > topmost->screen->GetTransform()->SiblingIndex()))
            topmost = &popup;
    if (!topmost) return;
    for (MergeButton* button : topmost->buttons) {
        if (!Shown(button)) continue;
        button->OnPointerClick(Engine::PointerEventData{});
        return;
    }
}

}  // namespace Ostrel::Games::Merge
