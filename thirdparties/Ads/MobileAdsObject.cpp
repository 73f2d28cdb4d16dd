/*
 * Forwards the mobile ads SDK's events to the delegate and holds the ads between fetch and show.
 * Fetching a banner only creates its view, and showing it starts the load; interstitials and
 * rewarded ads load at the fetch and are shown from what is held. Both kinds of interstitial share
 * one slot, while rewarded ads have a wrapper per unit. InitWithAppId comes first, as it sets the
 * delegate that every event is reported to. SDK callbacks go through a weak handle, so answers
 * that come after the provider is gone are ignored.
 */
#include "thirdparties/Ads/MobileAdsObject.h"

#include "sdk/MobileAds/MobileAds.h"
#include "thirdparties/Ads/AdsDelegate.h"

namespace Ostrel::ThirdParties::Ads {

using Sdk::MobileAds::AdRequest;
using Sdk::MobileAds::AdSize;
using Sdk::MobileAds::LoadAdError;
using AdTypes = Ads::AdTypes;

namespace {
// Passed with banner and interstitial events other than a load; rewarded events carry their unit
// instead.
const std::string noZone;
}

// Guarded hands out only weak copies of this handle, so its end marks the end of the provider.
MobileAdsObject::MobileAdsObject() : self(std::make_shared<MobileAdsObject*>(this)) {}

MobileAdsObject::~MobileAdsObject() {
    // The banner view is destroyed explicitly; the interstitial and the rewarded ads are merely
    // released.
    if (bannerView) bannerView->Destroy();
}

const std::string& MobileAdsObject::ProviderName() {
    static const std::string name(Sdk::MobileAds::NetworkName);
    return name;
}

template <class F>
auto MobileAdsObject::Guarded(F f) {
    // The returned callable accepts whatever arguments the event brings and passes them on, so one
    // wrapper serves events without arguments as well as load completions. The handle is checked
    // at every call, before f touches the this it captured.
    return [weak = std::weak_ptr<MobileAdsObject*>(self), f = std::move(f)](auto&&... args) {
        if (weak.lock()) f(std::forward<decltype(args)>(args)...);
    };
}

void MobileAdsObject::InitWithAppId(const std::string&, AdsDelegate* delegateObject) {
    adsDelegate = delegateObject;
    // A repeated initialization forgets the rewarded ads, so their units must be fetched again;
    // the banner view and the interstitial are kept.
    rewardedAds.clear();
    // The SDK learns the application id from its own settings; the status it reports does not matter.
    Sdk::MobileAds::MobileAds::Initialize(Guarded([this](const Sdk::MobileAds::InitializationStatus&) {
        if (adsDelegate) adsDelegate->OnInitialization();
    }));
}

// ---- banner --------------------------------------------------------------------------------

AdsObject::BannerBand MobileAdsObject::GetBannerBand() const {
    // The size every banner fetch asks for, so the band is right before the first banner comes.
    const AdSize size = AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    return {BannerPosition() == Sdk::MobileAds::AdPosition::Top, size.HeightInPixels()};
}

void MobileAdsObject::FetchBannerAd(const std::string& bannerAdUnit) {
    // The old view goes before the new one is made, so two banners never stand on the screen
    // together.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    const AdSize size = AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    bannerView = std::make_unique<Sdk::MobileAds::BannerView>(bannerAdUnit, size, BannerPosition());
    Sdk::MobileAds::BannerView* view = bannerView.get();
    // The close handler compares ids and not pointers, since a later view may be allocated at the
    // address of a freed one.
    const uint64_t viewId = view->Id();
    view->OnBannerAdLoaded.Subscribe(Guarded([this, bannerAdUnit] {
        if (adsDelegate) adsDelegate->OnAdsLoaded(AdTypes::BANNER, bannerAdUnit);
    }));
    view->OnBannerAdLoadFailed.Subscribe(Guarded([this](const LoadAdError& error) {
        if (adsDelegate) adsDelegate->OnError(error.GetMessage(), AdTypes::BANNER, noZone);
    }));
    // A banner's full screen content is its advertiser's page, so opening it is reported as the
    // click. No OnShow is reported for banners.
    view->OnAdFullScreenContentOpened.Subscribe(Guarded([this] {
        if (adsDelegate) adsDelegate->OnClick(AdTypes::BANNER, ProviderName(), noZone);
    }));
    view->OnAdFullScreenContentClosed.Subscribe(Guarded([this, viewId] {
        if (adsDelegate) adsDelegate->OnClose(AdTypes::BANNER, ProviderName(), noZone);
        // Unless a later fetch replaced the view in the meantime (or the delegate did, just now).
        if (ReloadsBannerAfterFullScreenContent() && bannerView && bannerView->Id() == viewId)
            bannerView->LoadAd(AdRequest());
    }));
}

void MobileAdsObject::ShowBannerWithZoneId(const std::string&) {
    // The SDK shows the banner once it has loaded.
    if (bannerView) bannerView->LoadAd(BannerAdRequest());
}

void MobileAdsObject::Hide() {
    // The view is kept, so ShowBannerWithZoneId can load into it again without a new fetch.
    if (bannerView) bannerView->Hide();
}

bool MobileAdsObject::IsBannerReady() {
    return true;
}

// ---- interstitial --------------------------------------------------------------------------

void MobileAdsObject::FetchInterstitialAd(const std::string& intersitialAdUnit) {
    LoadInterstitial(intersitialAdUnit);
}

// A video interstitial is an interstitial of the same single slot.
void MobileAdsObject::FetchVideoAd(const std::string& intersitialAdUnit) {
    LoadInterstitial(intersitialAdUnit);
}

void MobileAdsObject::LoadInterstitial(const std::string& unit) {
    // The held ad is given up before the new load starts, even if it was ready to show. Until a
    // load completes, the ready queries answer false and the shows do nothing.
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    Sdk::MobileAds::InterstitialAd::Load(
        unit, AdRequest(),
        Guarded([this, unit](std::shared_ptr<Sdk::MobileAds::InterstitialAd> ad, std::optional<LoadAdError> error) {
            // A completion with neither an ad nor an error counts as a failure too and gets a
            // message of its own, so the delegate hears of it through OnError.
            if (error || !ad) {
                const std::string message = error ? error->GetMessage() : "The load completed without an ad";
                if (adsDelegate) adsDelegate->OnError(message, AdTypes::INTERSTITIAL, noZone);
                return;
            }
            // Held before it is reported, so that a callback may show it from inside OnAdsLoaded.
            interstitial = ad;
            // Subscribed before OnAdsLoaded is reported: if the delegate shows the ad from inside
            // that call, its events already have their handlers.
            ad->OnAdFullScreenContentOpened.Subscribe(Guarded([this] {
                if (adsDelegate) adsDelegate->OnShow(AdTypes::INTERSTITIAL, ProviderName(), noZone);
            }));
            ad->OnAdFullScreenContentClosed.Subscribe(Guarded([this] {
                if (adsDelegate) adsDelegate->OnClose(AdTypes::INTERSTITIAL, ProviderName(), noZone);
            }));
            ad->OnAdImpressionRecorded.Subscribe(Guarded([this] {
                if (adsDelegate) adsDelegate->OnClick(AdTypes::INTERSTITIAL, ProviderName(), noZone);
            }));
            if (adsDelegate) adsDelegate->OnAdsLoaded(AdTypes::INTERSTITIAL, unit);
        }));
}

void MobileAdsObject::ShowInterstitialWithZoneId(const std::string&) {
    if (interstitial) interstitial->Show();
}

void MobileAdsObject::ShowVideoInterstitialWithZoneId(const std::string&) {
    if (interstitial) interstitial->Show();
}

bool MobileAdsObject::IsInterstitialReady() {
    // The ad stays held after a show, so the pointer alone does not tell whether it can be shown;
    // the SDK decides.
    return interstitial && interstitial->CanShowAd();
}

bool MobileAdsObject::IsVideoReady() {
    return interstitial && interstitial->CanShowAd();
}

// ---- rewarded ------------------------------------------------------------------------------

void MobileAdsObject::FetchRewardedVideoAd(const std::string& rewardedAdUnit) {
    // A wrapper is replaced only when it is neither fetching nor loaded. For example, a second
    // fetch of a unit during its load returns without any delegate call, but after a failed load
    // both checks are false and a new wrapper starts another load.
    const auto found = rewardedAds.find(rewardedAdUnit);
    if (found != rewardedAds.end()) {
        // Still loading, or loaded and not yet shown: the controller may fetch as often as it likes.
        if (found->second->IsFetching()) return;
        if (found->second->IsLoaded()) return;
    }
    auto wrapper = std::make_unique<OstrelRewardedAd>(rewardedAdUnit);
    OstrelRewardedAd* w = wrapper.get();
    // The handlers on the wrapper do without Guarded: rewardedAds owns the wrapper, and the
    // wrapper ignores SDK answers that come after its own end.
    w->OnAdLoad.Subscribe([this, w, rewardedAdUnit] {
        if (adsDelegate) adsDelegate->OnAdsLoaded(AdTypes::VIDEOREWARDED, rewardedAdUnit);
        // The wrapper stores its ad before it raises OnAdLoad, so the ad can be read here.
        const auto& ad = w->RewardedAd();
        if (!ad) return;
        // These handlers sit on the ad itself, which is shared and may outlive both wrapper and
        // provider, so they need Guarded.
        ad->OnAdFullScreenContentOpened.Subscribe(Guarded([this, rewardedAdUnit] {
            if (adsDelegate) adsDelegate->OnShow(AdTypes::VIDEOREWARDED, ProviderName(), rewardedAdUnit);
        }));
        ad->OnAdFullScreenContentClosed.Subscribe(Guarded([this, rewardedAdUnit] {
            if (adsDelegate) adsDelegate->OnClose(AdTypes::VIDEOREWARDED, ProviderName(), rewardedAdUnit);
        }));
    });
    w->OnAdLoadFailed.Subscribe([this, rewardedAdUnit](const LoadAdError& error) {
        if (adsDelegate) adsDelegate->OnError(error.GetMessage(), AdTypes::VIDEOREWARDED, rewardedAdUnit);
    });
    w->OnUserEarnedReward.Subscribe([this, rewardedAdUnit] {
        if (adsDelegate) adsDelegate->OnReward(AdTypes::VIDEOREWARDED, ProviderName(), rewardedAdUnit);
    });
    // The earlier wrapper and its ad are dropped, not destroyed.
    rewardedAds[rewardedAdUnit] = std::move(wrapper);
}

void MobileAdsObject::ShowVideoRewardedWithZoneId(const std::string& zoneId) {
    const auto found = rewardedAds.find(zoneId);
    // The wrapper stays in the map after the show, because the reward arrives later through its
    // weak handle and would find no one if it were erased here.
    if (found != rewardedAds.end()) found->second->Show();
}

bool MobileAdsObject::IsRewardedVideoReady(const std::string& rewardedAdUnit) {
    const auto found = rewardedAds.find(rewardedAdUnit);
    return found != rewardedAds.end() && found->second->IsLoaded();
}

const OstrelRewardedAd* MobileAdsObject::RewardedAd(const std::string& rewardedAdUnit) const {
    const auto found = rewardedAds.find(rewardedAdUnit);
    // May also return a wrapper that is still loading or has failed. The map owns it, so the
    // pointer ends when a fetch replaces the wrapper or InitWithAppId clears the map.
    return found == rewardedAds.end() ? nullptr : found->second.get();
}

void MobileAdsObject::SetLogging(bool) {}
void MobileAdsObject::InitTest(const std::string&) {}

}  // namespace Ostrel::ThirdParties::Ads
