#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/Platform/HostAds.h"
#include "thirdparties/Ads/AdsObject.h"

namespace Ostrel::ThirdParties::Ads {

// The provider over the hosting page's ads (Engine::HostAds): the host has its ads at hand, so every fetch
// is loaded at once; a show asks the host, and its answer becomes the delegate's calls, in later frames as
// the network's would. The host's banner lies outside the game: it takes no band of the screen.
class AdsObjectHost : public AdsObject {
public:
    explicit AdsObjectHost(Engine::HostAds& host);

    void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) override;
    void ShowBannerWithZoneId(const std::string& zoneId) override;
    void ShowInterstitialWithZoneId(const std::string& zoneId) override;
    void ShowVideoInterstitialWithZoneId(const std::string& zoneId) override;
    void ShowVideoRewardedWithZoneId(const std::string& zoneId) override;
    void FetchBannerAd(const std::string& adUnit) override;
    void FetchInterstitialAd(const std::string& adUnit) override;
    void FetchVideoAd(const std::string& adUnit) override;
    void FetchRewardedVideoAd(const std::string& adUnit) override;
    bool IsBannerReady() override { return true; }
    bool IsInterstitialReady() override { return interstitialLoaded; }
    bool IsVideoReady() override { return interstitialLoaded; }
    bool IsRewardedVideoReady(const std::string& zoneId) override { return rewardedLoaded.count(zoneId) > 0; }
    void SetLogging(bool) override {}
    void InitTest(const std::string&) override {}
    void Hide() override;

    // The name every callback with a provider reports.
    static const std::string& ProviderName();

private:
    // Runs f in a later frame, and only while this provider lives.
    template <class F>
    void Later(F f);

    Engine::HostAds& host;
    AdsDelegate* adsDelegate = nullptr;
    std::string interstitialUnit;
    bool interstitialLoaded = false;
    std::set<std::string> rewardedLoaded;
    std::shared_ptr<AdsObjectHost*> self;
};

}  // namespace Ostrel::ThirdParties::Ads
