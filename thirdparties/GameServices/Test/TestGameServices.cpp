/*
 * Empty receivers: neither a sign-in result nor a loaded score changes anything here.
 */
#include "thirdparties/GameServices/Test/TestGameServices.h"

namespace Ostrel::ThirdParties::GameServices {

void TestGameServices::OnGameServicesAuthenticated(bool) {}

void TestGameServices::OnScoreLoaded(const std::string&) {}

}  // namespace Ostrel::ThirdParties::GameServices
