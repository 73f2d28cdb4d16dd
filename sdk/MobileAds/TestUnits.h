#pragma once

#include <string_view>

// The units the sandbox network knows from the start; the ad settings' test entries hold them.
// These strings are stable: saved settings and scripts name them.
namespace Sdk::MobileAds::TestUnits {

inline constexpr std::string_view AppId = "sandbox-app~0001";
inline constexpr std::string_view Banner = "sandbox/banner/0001";
inline constexpr std::string_view Interstitial = "sandbox/interstitial/0001";
// Rewarded units are served for any number of placements: "sandbox/rewarded/" and four digits. These are the
// first ones.
inline constexpr std::string_view RewardedPrefix = "sandbox/rewarded/";
inline constexpr std::string_view Rewarded1 = "sandbox/rewarded/0001";
inline constexpr std::string_view Rewarded2 = "sandbox/rewarded/0002";
inline constexpr std::string_view Rewarded3 = "sandbox/rewarded/0003";
inline constexpr std::string_view Rewarded4 = "sandbox/rewarded/0004";

constexpr bool IsRewarded(std::string_view unit) {
    if (unit.size() != RewardedPrefix.size() + 4 || !unit.starts_with(RewardedPrefix)) return false;
    for (char c : unit.substr(RewardedPrefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace Sdk::MobileAds::TestUnits
