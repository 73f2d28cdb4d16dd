#pragma once

#include <array>
#include <string_view>

// The units the sandbox network knows from the start; the ad settings' test entries hold them.
// These strings are stable: saved settings and scripts name them.
namespace Sdk::MobileAds::TestUnits {

inline constexpr std::string_view AppId = "sandbox-app~0001";
inline constexpr std::string_view Banner = "sandbox/banner/0001";
inline constexpr std::string_view Interstitial = "sandbox/interstitial/0001";
// One rewarded unit per placement of a game (a game has up to four here).
inline constexpr std::string_view Rewarded1 = "sandbox/rewarded/0001";
inline constexpr std::string_view Rewarded2 = "sandbox/rewarded/0002";
inline constexpr std::string_view Rewarded3 = "sandbox/rewarded/0003";
inline constexpr std::string_view Rewarded4 = "sandbox/rewarded/0004";
inline constexpr std::array<std::string_view, 4> Rewarded = {Rewarded1, Rewarded2, Rewarded3, Rewarded4};

}  // namespace Sdk::MobileAds::TestUnits
