#pragma once

#include "thirdparties/GameServices/GameServicesDelegate.h"

namespace Ostrel::ThirdParties::GameServices {

// The game-services test scene's callback object: the panel hands it to the facade, and it ignores the reports.
class TestGameServices : public GameServicesDelegate {
public:
    void OnGameServicesAuthenticated(bool success) override;
    void OnScoreLoaded(const std::string& score) override;
};

}  // namespace Ostrel::ThirdParties::GameServices
