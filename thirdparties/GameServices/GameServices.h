#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "thirdparties/GameServices/GameServicesDelegate.h"
#include "thirdparties/GameServices/GameServicesObject.h"

namespace Ostrel::ThirdParties::GameServices {

// The one way into the platform's game services. Every static entry point forwards to the provider the single
// instance holds; before InitGameServices (or on a platform without a provider) they do nothing and
// IsAuthenticated is false. The instance and its provider live until the process ends.
class GameServices {
public:
    // Makes the instance and its provider on the first call; later calls are ignored, whatever their argument.
    // A delegate that is a world object (the test panel) may be destroyed by a scene change: its reports are
    // then dropped, since the provider outlives it and a second call cannot replace it.
    static void InitGameServices(GameServicesDelegate* delegateObject);
    static void Authenticate();
    static void SignOut();
    static void ShowAchievementsUI();
    static void ShowAllLeaderboardsUI();
    static void ShowLeaderboardUI(const std::string& leaderboardID);
    static void UnlockAchievement(const std::string& achievementID);
    static void ReportScore(const std::string& leaderboardID, int32_t score);
    static void GetScore(const std::string& leaderboardID);
    static bool IsAuthenticated();
    // The instance, or null before InitGameServices.
    static GameServices* Instance();

    // Asks the factory for the provider once and hands it the delegate.
    void Init(GameServicesDelegate* delegateObject);
    void AuthenticateGameServices();
    void SignOutGameServices();
    void ShowAchievementsUIGameServices();
    void ShowAllLeaderboardsUIGameServices();
    void ShowLeaderboardUIGameServices(const std::string& leaderboardID);
    void UnlockAchievementGameServices(const std::string& achievementID);
    void ReportScoreGameServices(const std::string& leaderboardID, int32_t score);
    void GetScoreGameServices(const std::string& leaderboardID);
    bool IsAuthenticatedGameServices();

    // The provider, or null.
    GameServicesObject* Provider() const { return gameServices.get(); }

    // Forgets the instance, so that each test starts from a process that never initialised (tests only).
    static void ResetForTests();

private:
    static std::unique_ptr<GameServices> instance;
    std::unique_ptr<GameServicesObject> gameServices;
};

}  // namespace Ostrel::ThirdParties::GameServices
