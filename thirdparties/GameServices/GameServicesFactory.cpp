/*
 * Maps a platform to a newly made provider that the caller owns; the entry point without a
 * parameter only fills in the running platform.
 */
#include "thirdparties/GameServices/GameServicesFactory.h"

#include "thirdparties/GameServices/GameServicesObjectAndroid.h"
#include "thirdparties/GameServices/GameServicesObjectIOS.h"

namespace Ostrel::ThirdParties::GameServices {

std::unique_ptr<GameServicesObject> GameServicesFactory::InitGameServicesObject() {
    return For(Engine::Application::Platform());
}

std::unique_ptr<GameServicesObject> GameServicesFactory::For(Engine::RuntimePlatform platform) {
    switch (platform) {
        case Engine::RuntimePlatform::IPhonePlayer:
            return std::make_unique<GameServicesObjectIOS>();
        case Engine::RuntimePlatform::Android:
            return std::make_unique<GameServicesObjectAndroid>();
        case Engine::RuntimePlatform::Other:
            break;
    }
    // Null is a regular answer, which the facade checks for before it uses the provider.
    return nullptr;
}

}  // namespace Ostrel::ThirdParties::GameServices
