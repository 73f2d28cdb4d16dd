#include "game/UI/DesktopKeys.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "game/Game.h"
#include "game/UI/UIDebug.h"
#include "game/UI/UISettings.h"

namespace Ostrel::Games::Merge {

void DesktopKeys::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::M))
        if (Merge::UISettings* settings = Game::UISettings()) settings->ToggleMute();
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F3))
        if (Merge::UIDebug* debug = Game::UIDebug()) debug->GetGameObject()->SetActive(!debug->GetGameObject()->ActiveSelf());
}

}  // namespace Ostrel::Games::Merge
