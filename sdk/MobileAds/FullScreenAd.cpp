/*
 * Keeps the one-use state of a full-screen ad and leaves showing it to the network, which sets the
 * shown flag.
 */
#include "sdk/MobileAds/FullScreenAd.h"

#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds {

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId, bool personalised)
    : format(format), adUnitId(std::move(adUnitId)), personalised(personalised) {}

FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::CanShowAd() const {
    return !shown && !destroyed;
}

void FullScreenAd::Destroy() {
    if (destroyed) return;
    destroyed = true;
    Detail::Network::Get().Destroyed(*this);
}

void FullScreenAd::Present(std::function<void(Reward)> onReward) {
    // shared_from_this needs an ad already owned by a shared_ptr; it throws otherwise.
    Detail::Network::Get().Show(shared_from_this(), std::move(onReward));
}

}  // namespace Sdk::MobileAds
