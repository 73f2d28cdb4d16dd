/*
 * Turns provider calls into calls on the platform's static social interface and carries sign-in
 * results and scores back to the delegate. Both of those callbacks copy the delegate handle when
 * the request is made, so Init has to come first: a request made earlier would hold an empty
 * handle and report to nobody. Achievement and score submissions ignore their outcome.
 */
#include "thirdparties/GameServices/GameServicesObjectIOS.h"

#include "sdk/Social/Social.h"

namespace Ostrel::ThirdParties::GameServices {

using Sdk::Social::Social;

void GameServicesObjectIOS::Init(GameServicesDelegate* delegateObject) {
    gameServicesDelegate = delegateObject;
}

void GameServicesObjectIOS::Authenticate() {
    // The callbacks hold the delegate handle, not the provider: they may run after it is gone (tests reset it).
    Social::Authenticate([delegateRef = gameServicesDelegate](bool success) {
        if (GameServicesDelegate* d = delegateRef.Get()) d->OnGameServicesAuthenticated(success);
    });
}

void GameServicesObjectIOS::ShowAchievementsUI() {
    Social::ShowAchievementsUI();
}
void GameServicesObjectIOS::ShowAllLeaderboardsUI() {
    Social::ShowLeaderboardUI();
}
void GameServicesObjectIOS::ShowLeaderboardUI(const std::string&) {
    Social::ShowLeaderboardUI();
}

void GameServicesObjectIOS::UnlockAchievement(const std::string& achievementID) {
    Social::ReportProgress(achievementID, 100.0, [](bool) {});
}

void GameServicesObjectIOS::ReportScore(const std::string& leaderboardID, int32_t score) {
    Social::ReportScore(static_cast<int64_t>(score), leaderboardID, [](bool) {});
}

void GameServicesObjectIOS::GetScore(const std::string& leaderboardID) {
    Social::LoadScores(leaderboardID,
                       [delegateRef = gameServicesDelegate](const std::vector<Sdk::Social::Score>& scores) {
                           // The name is read when the scores arrive, not when they are requested.
                           const std::string localUser = Social::LocalUserName();
                           for (const Sdk::Social::Score& entry : scores) {
                               // The loop does not stop at a match: two entries of the local
                               // player give two reports, and none gives no report at all.
                               if (entry.userID != localUser) continue;
                               // Looked up again for each entry, because an earlier report may
                               // have led to the delegate's destruction.
                               if (GameServicesDelegate* d = delegateRef.Get()) d->OnScoreLoaded(entry.formattedValue);
                           }
                       });
}

bool GameServicesObjectIOS::IsAuthenticated() {
    return Social::IsAuthenticated();
}

}  // namespace Ostrel::ThirdParties::GameServices
