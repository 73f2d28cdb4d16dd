#pragma once

#include <memory>

#include "engine/Core/Object.h"
#include "thirdparties/GameServices/GameServicesDelegate.h"

namespace Ostrel::ThirdParties::GameServices {

// The delegate a provider keeps. Providers live for the process while the delegate is usually a scene component
// that a scene change destroys, so a delegate that is a world object is watched and reads as null once gone.
class GameServicesDelegateRef {
public:
    GameServicesDelegateRef() = default;
    GameServicesDelegateRef(GameServicesDelegate* target) : ptr(target) {
        if (auto* object = dynamic_cast<Engine::Object*>(target)) token = object->Token();
    }

    GameServicesDelegate* Get() const {
        if (!ptr) return nullptr;
        if (token && !token->Alive) return nullptr;
        return ptr;
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    GameServicesDelegate* ptr = nullptr;
    std::shared_ptr<Engine::Object::LifeToken> token;
};

}  // namespace Ostrel::ThirdParties::GameServices
