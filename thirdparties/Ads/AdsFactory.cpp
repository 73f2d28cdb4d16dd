/*
 * Picks the ads provider at run time. The hosting page is asked before the platform is looked at,
 * so the platform switch decides only when no host ads are offered.
 */
#include "thirdparties/Ads/AdsFactory.h"

#include "engine/Platform/HostAds.h"
#include "thirdparties/Ads/AdsObjectAndroid.h"
#include "thirdparties/Ads/AdsObjectHost.h"
#include "thirdparties/Ads/AdsObjectIOS.h"

namespace Ostrel::ThirdParties::Ads {

std::unique_ptr<AdsObject> AdsFactory::InitAdsObject() {
    // A page hosting the game with ads of its own serves them on every platform.
    if (Engine::HostAds* host = Engine::HostAds::Current()) return std::make_unique<AdsObjectHost>(*host);
    return InitAdsObject(Engine::Application::Platform());
}

std::unique_ptr<AdsObject> AdsFactory::InitAdsObject(Engine::RuntimePlatform platform) {
    switch (platform) {
        case Engine::RuntimePlatform::IPhonePlayer:
            return std::make_unique<AdsObjectIOS>();
        case Engine::RuntimePlatform::Android:
            return std::make_unique<AdsObjectAndroid>();
        case Engine::RuntimePlatform::Other:
            return nullptr;
    }
    // Reached by a platform value that none of the cases names; the caller gets null, as for
    // Other.
    return nullptr;
}

}  // namespace Ostrel::ThirdParties::Ads
