/*
 * Keeps the delegate and answers a sign-in request with success before Authenticate returns,
 * without asking any service.
 */
#include "thirdparties/GameServices/GameServicesObjectAndroid.h"

namespace Ostrel::ThirdParties::GameServices {

void GameServicesObjectAndroid::Init(GameServicesDelegate* delegateObject) {
    gameServicesDelegate = delegateObject;
}

void GameServicesObjectAndroid::Authenticate() {
    if (GameServicesDelegate* d = gameServicesDelegate.Get()) d->OnGameServicesAuthenticated(true);
}

}  // namespace Ostrel::ThirdParties::GameServices
