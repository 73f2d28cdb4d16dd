#pragma once

#include "engine/Core/Component.h"
#include "engine/UI/CanvasGroup.h"

namespace Ostrel::Games::Merge {

// Lives in the loading scene: loads the main scene in the background, switches to it and fades away.
class MainSceneLoader : public Engine::Component {
public:
    static constexpr const char* LoadingScene = "LoadingScene";
    static constexpr const char* MainScene = "MainScene";

    Engine::CanvasGroup* loadingCanvasGroup = nullptr;

    void Start() override;

private:
    Engine::Routine Load();
};

}  // namespace Ostrel::Games::Merge
