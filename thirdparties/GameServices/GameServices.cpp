/*
 * Passes calls on in two null-checked steps: a static entry point reaches the single instance, and
 * the instance's matching member reaches the platform provider it owns. InitGameServices sets up
 * both, so it has to run before the other calls have any effect. When either pointer is empty, a
 * command is dropped without any report. Sign-in and score results do not return this way: the
 * provider sends them straight to the delegate it received in Init.
 */
#include "thirdparties/GameServices/GameServices.h"

#include "engine/Core/ProcessState.h"
#include "thirdparties/GameServices/GameServicesFactory.h"

namespace Ostrel::ThirdParties::GameServices {

std::unique_ptr<GameServices> GameServices::instance;

void GameServices::InitGameServices(GameServicesDelegate* delegateObject) {
    // A second call stops here even if the first found no provider, so the factory is not asked
    // again and the new delegate is not kept.
    if (instance) return;
    instance = std::make_unique<GameServices>();
    instance->Init(delegateObject);
}

void GameServices::Authenticate() {
    if (instance) instance->AuthenticateGameServices();
}
void GameServices::SignOut() {
    if (instance) instance->SignOutGameServices();
}
void GameServices::ShowAchievementsUI() {
    if (instance) instance->ShowAchievementsUIGameServices();
}
void GameServices::ShowAllLeaderboardsUI() {
    if (instance) instance->ShowAllLeaderboardsUIGameServices();
}
void GameServices::ShowLeaderboardUI(const std::string& leaderboardID) {
    if (instance) instance->ShowLeaderboardUIGameServices(leaderboardID);
}
void GameServices::UnlockAchievement(const std::string& achievementID) {
    if (instance) instance->UnlockAchievementGameServices(achievementID);
}
void GameServices::ReportScore(const std::string& leaderboardID, int32_t score) {
    if (instance) instance->ReportScoreGameServices(leaderboardID, score);
}
void GameServices::GetScore(const std::string& leaderboardID) {
    if (instance) instance->GetScoreGameServices(leaderboardID);
}
// False has three possible causes: no instance, no provider, or a provider that says the player is
// not signed in.
bool GameServices::IsAuthenticated() {
    return instance && instance->IsAuthenticatedGameServices();
}
// Ownership stays with the static pointer, so a caller must not delete the result or keep it
// across ResetForTests.
GameServices* GameServices::Instance() {
    return instance.get();
}

void GameServices::Init(GameServicesDelegate* delegateObject) {
    // Once a provider exists, a repeated call changes neither it nor its delegate; after a null
    // from the factory, calling Init again would ask once more.
    if (gameServices) return;
    gameServices = GameServicesFactory::InitGameServicesObject();
    if (gameServices) gameServices->Init(delegateObject);
}

void GameServices::AuthenticateGameServices() {
    if (gameServices) gameServices->Authenticate();
}
void GameServices::SignOutGameServices() {
    if (gameServices) gameServices->SignOut();
}
void GameServices::ShowAchievementsUIGameServices() {
    if (gameServices) gameServices->ShowAchievementsUI();
}
void GameServices::ShowAllLeaderboardsUIGameServices() {
    if (gameServices) gameServices->ShowAllLeaderboardsUI();
}
void GameServices::ShowLeaderboardUIGameServices(const std::string& leaderboardID) {
    if (gameServices) gameServices->ShowLeaderboardUI(leaderboardID);
}
void GameServices::UnlockAchievementGameServices(const std::string& achievementID) {
    if (gameServices) gameServices->UnlockAchievement(achievementID);
}
void GameServices::ReportScoreGameServices(const std::string& leaderboardID, int32_t score) {
    if (gameServices) gameServices->ReportScore(leaderboardID, score);
}
void GameServices::GetScoreGameServices(const std::string& leaderboardID) {
    if (gameServices) gameServices->GetScore(leaderboardID);
}
bool GameServices::IsAuthenticatedGameServices() {
    return gameServices && gameServices->IsAuthenticated();
}

void GameServices::ResetForTests() {
    // The provider goes with the instance that owns it, so the next InitGameServices builds both
    // anew.
    instance.reset();
}

namespace {
const Engine::ProcessState::Entry gameServicesFacadeReset{"game services facade", Engine::ProcessState::Scope::Session,
                                                          Engine::ProcessState::ThirdpartiesRank,
                                                          &GameServices::ResetForTests};
}  // namespace

}  // namespace Ostrel::ThirdParties::GameServices
