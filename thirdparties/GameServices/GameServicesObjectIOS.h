#pragma once

#include "thirdparties/GameServices/GameServicesDelegateRef.h"
#include "thirdparties/GameServices/GameServicesObject.h"

namespace Ostrel::ThirdParties::GameServices {

// The iOS provider, over the platform's social interface (the game-services sandbox here). Results come back on
// the main thread in a later frame, as the platform delivers them.
class GameServicesObjectIOS : public GameServicesObject {
public:
    void Init(GameServicesDelegate* delegateObject) override;
    void Authenticate() override;
    void SignOut() override {}
    void ShowAchievementsUI() override;
    void ShowAllLeaderboardsUI() override;
    // The platform's view of all leaderboards; the identifier is not passed on.
    void ShowLeaderboardUI(const std::string& leaderboardID) override;
    void UnlockAchievement(const std::string& achievementID) override;
    void ReportScore(const std::string& leaderboardID, int32_t score) override;
    void GetScore(const std::string& leaderboardID) override;
    bool IsAuthenticated() override;

private:
    GameServicesDelegateRef gameServicesDelegate;
};

}  // namespace Ostrel::ThirdParties::GameServices
