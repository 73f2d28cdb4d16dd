#pragma once

#include <string>

namespace Ostrel::ThirdParties::GameServices {

// How a game-services provider reports back to its user (the game-services test panel). Called on the main thread.
class GameServicesDelegate {
public:
    virtual ~GameServicesDelegate() = default;

    // A sign-in attempt has ended.
    virtual void OnGameServicesAuthenticated(bool success) = 0;
    // A loaded leaderboard holds an entry of the local player; score is the value as the platform formats it.
    virtual void OnScoreLoaded(const std::string& score) = 0;
};

}  // namespace Ostrel::ThirdParties::GameServices
