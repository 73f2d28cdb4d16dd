#pragma once

#include <string>

#include "engine/Core/Application.h"

namespace Ostrel::Games::Merge {

// Advertising and store settings.
struct ThirdpartiesConfig {
    struct AdsConfig {
        std::string AppId;
        std::string BannerId;
        std::string InterstitialId;
        std::string RewardedDoubleOfflineId;
        std::string RewardedRouletteId;
        std::string RewardedDoubleProductionId;
        std::string RewardedShopId;
    };

    bool useTestAds = true;
    AdsConfig testAds;
    AdsConfig androidAds;
    AdsConfig iosAds;
    std::string privacyPolicyUrl;
    std::string iosAppStoreId;

    // The test units when asked for, else the platform's own.
    const AdsConfig& Ads() const {
        if (useTestAds) return testAds;
        return Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer ? iosAds : androidAds;
    }
    const std::string& PrivacyPolicyUrl() const { return privacyPolicyUrl; }
    const std::string& IosAppStoreId() const { return iosAppStoreId; }
};

}  // namespace Ostrel::Games::Merge
