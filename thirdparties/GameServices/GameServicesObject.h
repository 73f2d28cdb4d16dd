#pragma once

#include <cstdint>
#include <string>

#include "thirdparties/GameServices/GameServicesDelegate.h"

namespace Ostrel::ThirdParties::GameServices {

// A platform's game services (sign-in, achievements, leaderboards) as the facade drives them.
class GameServicesObject {
public:
    virtual ~GameServicesObject() = default;

    // Keeps the object that results are reported to.
    virtual void Init(GameServicesDelegate* delegateObject) = 0;
    virtual void Authenticate() = 0;
    virtual void SignOut() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowAllLeaderboardsUI() = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardID) = 0;
    virtual void UnlockAchievement(const std::string& achievementID) = 0;
    virtual void ReportScore(const std::string& leaderboardID, int32_t score) = 0;
    // Loads the leaderboard; the local player's entries are reported through OnScoreLoaded.
    virtual void GetScore(const std::string& leaderboardID) = 0;
    virtual bool IsAuthenticated() = 0;
};

}  // namespace Ostrel::ThirdParties::GameServices
