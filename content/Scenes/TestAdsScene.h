#pragma once

namespace Content {

// The developers' advertising scene "TestAds".
void BuildTestAdsScene();

}  // namespace Content
