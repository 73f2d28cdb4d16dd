/*
 * Turns the host's ads into delegate calls posted to the current World. A fetch only marks an ad
 * as loaded and a show uses the mark up, so each show needs a fetch before it. Interstitials and
 * video interstitials share one mark and one unit, while rewarded ads are marked per unit.
 */
#include "thirdparties/Ads/AdsObjectHost.h"

#include "engine/Core/World.h"
#include "thirdparties/Ads/AdsDelegate.h"

namespace Ostrel::ThirdParties::Ads {

using AdTypes = Ads::AdTypes;
using Kind = Engine::HostAds::Kind;

// Callbacks get only weak copies of this handle, so it expires together with the provider.
AdsObjectHost::AdsObjectHost(Engine::HostAds& hostAds) : host(hostAds), self(std::make_shared<AdsObjectHost*>(this)) {}

const std::string& AdsObjectHost::ProviderName() {
    static const std::string name = "host";
    return name;
}

template <class F>
void AdsObjectHost::Later(F f) {
    // The handle is checked when the posted function runs, not when it is posted; this is what
    // lets the callers capture a plain this.
    auto guarded = [weak = std::weak_ptr<AdsObjectHost*>(self), f = std::move(f)] {
        if (weak.lock()) f();
    };
    // Without a current World the call is dropped, not run at once.
    if (Engine::World* world = Engine::World::Current()) world->Post(std::move(guarded));
}

void AdsObjectHost::InitWithAppId(const std::string&, AdsDelegate* delegateObject) {
    adsDelegate = delegateObject;
    Later([this] {
        if (adsDelegate) adsDelegate->OnInitialization();
    });
}

// ---- banner: the host's own, beside the game ----

void AdsObjectHost::FetchBannerAd(const std::string&) {}
void AdsObjectHost::ShowBannerWithZoneId(const std::string&) {
    host.SetBannerShown(true);
}
void AdsObjectHost::Hide() {
    host.SetBannerShown(false);
}

// ---- interstitial ----

void AdsObjectHost::FetchInterstitialAd(const std::string& adUnit) {
    // Taken over even when an ad is already marked as loaded: fetching "a" and then "b" reports
    // one load, for "a", but the show asks the host for "b".
    interstitialUnit = adUnit;
    if (interstitialLoaded) return;
    interstitialLoaded = true;
    Later([this, adUnit] {
        if (adsDelegate) adsDelegate->OnAdsLoaded(AdTypes::INTERSTITIAL, adUnit);
    });
}

void AdsObjectHost::FetchVideoAd(const std::string& adUnit) {
    FetchInterstitialAd(adUnit);
}

void AdsObjectHost::ShowInterstitialWithZoneId(const std::string&) {
    if (!interstitialLoaded) return;
    // Used up before the host is asked, so a second show does nothing until the next fetch,
    // whatever the host answers.
    interstitialLoaded = false;
    // Posted before the host is asked, so that even an answer given inside ShowFullScreen has its
    // OnClose posted after this OnShow.
    Later([this] {
        if (adsDelegate) adsDelegate->OnShow(AdTypes::INTERSTITIAL, ProviderName(), "");
    });
    host.ShowFullScreen(Kind::Interstitial, interstitialUnit, [weak = std::weak_ptr<AdsObjectHost*>(self)](bool) {
        const auto alive = weak.lock();
        if (!alive) return;
        AdsObjectHost& provider = **alive;
        provider.Later([&provider] {
            if (provider.adsDelegate) provider.adsDelegate->OnClose(AdTypes::INTERSTITIAL, ProviderName(), "");
        });
    });
}

void AdsObjectHost::ShowVideoInterstitialWithZoneId(const std::string& zoneId) {
    ShowInterstitialWithZoneId(zoneId);
}

// ---- rewarded ----

void AdsObjectHost::FetchRewardedVideoAd(const std::string& adUnit) {
    // insert reports false for a unit already marked, so repeated fetches before a show give a
    // single OnAdsLoaded.
    if (!rewardedLoaded.insert(adUnit).second) return;
    Later([this, adUnit] {
        if (adsDelegate) adsDelegate->OnAdsLoaded(AdTypes::VIDEOREWARDED, adUnit);
    });
}

void AdsObjectHost::ShowVideoRewardedWithZoneId(const std::string& zoneId) {
    // erase returns 0 for a unit that was not fetched or was already shown; otherwise it takes the
    // mark away here.
    if (rewardedLoaded.erase(zoneId) == 0) return;
    Later([this, zoneId] {
        if (adsDelegate) adsDelegate->OnShow(AdTypes::VIDEOREWARDED, ProviderName(), zoneId);
    });
    host.ShowFullScreen(Kind::Rewarded, zoneId, [weak = std::weak_ptr<AdsObjectHost*>(self), zoneId](bool completed) {
        const auto alive = weak.lock();
        if (!alive) return;
        AdsObjectHost& provider = **alive;
        // Only an ad watched to its end pays; either way the ad is over.
        provider.Later([&provider, zoneId, completed] {
            if (!provider.adsDelegate) return;
            if (completed) provider.adsDelegate->OnReward(AdTypes::VIDEOREWARDED, ProviderName(), zoneId);
            provider.adsDelegate->OnClose(AdTypes::VIDEOREWARDED, ProviderName(), zoneId);
        });
    });
}

}  // namespace Ostrel::ThirdParties::Ads
