#pragma once

#include <memory>

#include "engine/Core/Application.h"
#include "thirdparties/Ads/AdsObject.h"

namespace Ostrel::ThirdParties::Ads {

// Chooses the provider of a platform.
class AdsFactory {
public:
    // A new provider for the running platform: the hosting page's ads where it offers them (Engine::HostAds),
    // else the iOS one on iOS, the Android one on Android, none elsewhere.
    static std::unique_ptr<AdsObject> InitAdsObject();
    // The same for a given platform.
    static std::unique_ptr<AdsObject> InitAdsObject(Engine::RuntimePlatform platform);
};

}  // namespace Ostrel::ThirdParties::Ads
