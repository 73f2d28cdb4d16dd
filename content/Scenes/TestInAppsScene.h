#pragma once

namespace Content {

// The developers' in-app purchases scene "TestInApps": the game sells nothing; a button leads back to "TestAds".
void BuildTestInAppsScene();

}  // namespace Content
