#pragma once

#include "thirdparties/GameServices/GameServicesDelegateRef.h"
#include "thirdparties/GameServices/GameServicesObject.h"

namespace Ostrel::ThirdParties::GameServices {

// A provider without any service (for the editor): the player always counts as signed in.
class GameServicesObjectEditor : public GameServicesObject {
public:
    void Init(GameServicesDelegate* delegateObject) override;
    // Reports success before it returns.
    void Authenticate() override;
    void SignOut() override {}
    void ShowAchievementsUI() override {}
    void ShowAllLeaderboardsUI() override {}
    void ShowLeaderboardUI(const std::string&) override {}
    void UnlockAchievement(const std::string&) override {}
    void ReportScore(const std::string&, int32_t) override {}
    void GetScore(const std::string&) override {}
    bool IsAuthenticated() override { return true; }

private:
    GameServicesDelegateRef _delegate;
};

}  // namespace Ostrel::ThirdParties::GameServices
