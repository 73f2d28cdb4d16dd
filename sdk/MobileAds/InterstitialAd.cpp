/*
 * Loads interstitials through the network's delayed delivery and shows them through the base
 * class, with no reward callback.
 */
#include "sdk/MobileAds/InterstitialAd.h"

#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds {

InterstitialAd::InterstitialAd(Detail::ServedKey, std::string adUnitId, bool personalised)
    : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId), personalised) {}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) {
    Detail::Network& network = Detail::Network::Get();
    network.Schedule(network.settings.Latency, [&network, adUnitId, request, onLoaded = std::move(onLoaded)] {
        // Unit, fill and consent are judged here, once the latency has passed, so changes made
        // meanwhile count. The ad is recorded as served even when there is no callback.
        Detail::Network::LoadAnswer answer = network.Serve(AdFormat::Interstitial, adUnitId, request);
        if (!onLoaded) return;
        if (answer.Error) {
            onLoaded(nullptr, answer.Error);
            return;
        }
        onLoaded(std::make_shared<InterstitialAd>(Detail::Network::Key(), adUnitId, answer.Personalised), std::nullopt);
    });
}

void InterstitialAd::Show() {
    Present(nullptr);
}

}  // namespace Sdk::MobileAds
