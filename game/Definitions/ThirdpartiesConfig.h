#pragma once

#include <array>
#include <string>

#include "engine/Core/Application.h"
#include "game/Definitions/RewardedZones.h"

namespace Ostrel::Games::Merge {

// Advertising and store settings.
struct ThirdpartiesConfig {
    struct AdsConfig {
        std::string AppId;
        std::string BannerId;
        std::string InterstitialId;
        std::array<std::string, RewardedZones.size()> rewarded;

        const std::string& Rewarded(RewardedZone zone) const { return rewarded[static_cast<std::size_t>(zone)]; }
        std::string& Rewarded(RewardedZone zone) { return rewarded[static_cast<std::size_t>(zone)]; }
    };

    bool useTestAds = true;
    AdsConfig testAds;
    AdsConfig androidAds;
    AdsConfig iosAds;
    std::string privacyPolicyUrl;
    std::string iosAppStoreId;
    // A game's store page is one of these followed by its package id: the store's own link, and its web page
    // for a platform that opens web addresses only (empty: no page there, the store's buttons are hidden).
    std::string storeUrl;
    std::string storeWebUrl;

    // The test units when asked for, else the platform's own.
    const AdsConfig& Ads() const {
        if (useTestAds) return testAds;
        return Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer ? iosAds : androidAds;
    }
    const std::string& PrivacyPolicyUrl() const { return privacyPolicyUrl; }
    const std::string& IosAppStoreId() const { return iosAppStoreId; }
    // The store page of the game with that package id that this platform can open; empty when there is none.
    std::string StorePage(const std::string& packageId) const {
        const std::string& base = Engine::Application::OpensStoreLinks() ? storeUrl : storeWebUrl;
        return base.empty() ? std::string() : base + packageId;
    }
};

}  // namespace Ostrel::Games::Merge
