#pragma once

#include "engine/Core/Component.h"

namespace Ostrel::ThirdParties::GameServices {

// The developers' game-services scene "TestGameServices": each button calls one operation of the facade.
class PanelTestGameServices : public Engine::Component {
public:
    static constexpr const char* SceneName = "TestGameServices";
    // The game's leaderboard at the game-services platform.
    static constexpr const char* leaderboardID = "ostrel_merge_highest_level";

    void Authenticate();
    void SignOut();
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void GoToAdsScene();

    // The scene's first frame: a new callback object, handed to the facade (ignored after the first visit).
    void Start() override;
};

}  // namespace Ostrel::ThirdParties::GameServices
