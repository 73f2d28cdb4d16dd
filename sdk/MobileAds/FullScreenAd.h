#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Core/Event.h"
#include "sdk/MobileAds/AdTypes.h"

namespace Sdk::MobileAds {

namespace Detail {
class Network;
// Only the network makes ads (through InterstitialAd::Load and RewardedAd::Load).
class ServedKey {
    friend class Network;
    ServedKey() = default;
};
}  // namespace Detail

// What interstitial and rewarded ads share: one served ad of a unit, shown at most once. While shown it covers
// the screen and takes every touch until the user closes it. Events come in a later frame, on the main thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // True from the load until the ad is shown or destroyed.
    bool CanShowAd() const;
    // Drops the ad: it can no longer be shown and raises nothing more (no reward either). An ad on screen stays
    // there until the user closes it.
    void Destroy();

    const std::string& GetAdUnitId() const { return adUnitId; }
    AdFormat Format() const { return format; }
    // Whether the network served it personalised (only with consent obtained or not required).
    bool IsPersonalised() const { return personalised; }

    Engine::Event<> OnAdFullScreenContentOpened;
    Engine::Event<> OnAdFullScreenContentClosed;
    // Show refused: the ad was used already, destroyed, or another full-screen ad is up.
    Engine::Event<AdError> OnAdFullScreenContentFailed;
    Engine::Event<> OnAdImpressionRecorded;
    Engine::Event<> OnAdClicked;

protected:
    FullScreenAd(AdFormat format, std::string adUnitId, bool personalised);
    // Puts the ad on screen; onReward (rewarded ads) runs, later, once the user watched it to its end.
    void Present(std::function<void(Reward)> onReward);

private:
    friend class Detail::Network;

    AdFormat format;
    std::string adUnitId;
    bool personalised;
    bool shown = false;
    bool destroyed = false;
};

}  // namespace Sdk::MobileAds
