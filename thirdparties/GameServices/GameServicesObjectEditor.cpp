/*
 * Reports a successful sign-in from inside the call itself, provided the kept delegate is set and
 * still alive.
 */
#include "thirdparties/GameServices/GameServicesObjectEditor.h"

namespace Ostrel::ThirdParties::GameServices {

void GameServicesObjectEditor::Init(GameServicesDelegate* delegateObject) {
    _delegate = delegateObject;
}

void GameServicesObjectEditor::Authenticate() {
    if (GameServicesDelegate* d = _delegate.Get()) d->OnGameServicesAuthenticated(true);
}

}  // namespace Ostrel::ThirdParties::GameServices
