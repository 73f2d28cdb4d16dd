/*
 * Polls three keys each frame and passes them on to the settings, the debug log or the topmost
 * popup. Closing looks the popup's close button up by name and clicks it, so the popup closes by
 * its own path and no second way of closing has to be kept in step.
 */
#include "game/UI/DesktopKeys.h"

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/UI/InputOverlays.h"
#include "engine/UI/PointerEvents.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "game/UI/Screens.h"
#include "game/UI/UIDebug.h"
#include "game/UI/UISettings.h"

namespace Ostrel::Games::Merge {

void DesktopKeys::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::M))
        if (Merge::UISettings* settings = Game::UISettings()) settings->ToggleMute();
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F3))
        if (Merge::UIDebug* debug = Game::UIDebug())
            debug->GetGameObject()->SetActive(!debug->GetGameObject()->ActiveSelf());
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) CloseTopmostPopup();
}

void DesktopKeys::CloseTopmostPopup() {
    if (!Game::Instance() || Engine::InputOverlays::TakeInput()) return;
    // The loading overlay has no close button: while it waits for an ad, the key does nothing.
    const ScreenEntry* topmost = TopmostPopup();
    if (!topmost) return;
    // A screen may list several close buttons: the first one found with a MergeButton is clicked
    // and ends the search, and null places are skipped.
    for (const char* close : topmost->close) {
        if (!close) continue;
        const Engine::GameObject* shown = Engine::GameObject::Find(std::string(topmost->name) + "/" + close);
        MergeButton* button = shown ? shown->GetComponent<MergeButton>() : nullptr;
        if (!button) continue;
        button->OnPointerClick(Engine::PointerEventData{});
        return;
    }
}

}  // namespace Ostrel::Games::Merge
