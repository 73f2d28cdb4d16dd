#pragma once

#include <memory>

#include "engine/Core/Application.h"
#include "thirdparties/GameServices/GameServicesObject.h"

namespace Ostrel::ThirdParties::GameServices {

// Chooses the game-services provider of the running platform.
class GameServicesFactory {
public:
    // The iOS provider on iOS phones, the Android one on Android, none anywhere else.
    static std::unique_ptr<GameServicesObject> InitGameServicesObject();
    static std::unique_ptr<GameServicesObject> For(Engine::RuntimePlatform platform);
};

}  // namespace Ostrel::ThirdParties::GameServices
