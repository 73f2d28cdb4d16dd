/*
 * Passes ad calls through two levels: a static entry point hands the call to the single instance,
 * and the instance hands it to the provider made for the platform. Each level checks its own
 * pointer, so a call that finds either one missing ends there without an effect, and a query gets
 * false or an empty band. The provider comes into being in InitWithAppId alone; having an instance
 * is not enough for an ad to be fetched or shown.
 */
#include "thirdparties/Ads/Ads.h"

#include "engine/Core/ProcessState.h"
#include "sdk/MobileAds/MobileAds.h"
#include "thirdparties/Ads/AdsDelegate.h"
#include "thirdparties/Ads/AdsFactory.h"
#include "thirdparties/Ads/AdsObject.h"

namespace Ostrel::ThirdParties::Ads {

Ads* Ads::instance = nullptr;

Ads::Ads() = default;
Ads::~Ads() = default;

const char* Ads::AdTypeName(AdTypes type) {
    // There is no default case, so compilers that check enum switches can point out an enumerator
    // added without a name.
    switch (type) {
        case AdTypes::BANNER:
            return "BANNER";
        case AdTypes::INTERSTITIAL:
            return "INTERSTITIAL";
        case AdTypes::VIDEOINTERSTITIAL:
            return "VIDEOINTERSTITIAL";
        case AdTypes::VIDEOREWARDED:
            return "VIDEOREWARDED";
    }
    // Reached only by a value outside the enumeration, for example one cast from the number 7.
    return "UNKNOWN";
}

Ads* Ads::Instance() {
    return instance;
}

Ads* Ads::CreateInstance() {
    // Later calls return the same object, so the pointer stays valid until ResetForTests.
    if (!instance) instance = new Ads();
    return instance;
}

void Ads::ResetForTests() {
    // Takes the provider with it, since the instance owns it. Deleting null does nothing, so this
    // may run before any initialisation or twice in a row.
    delete instance;
    // Without this the entry points would go on using the deleted object, and CreateInstance would
    // return it.
    instance = nullptr;
}

void Ads::Init(const std::string& appId, AdsDelegate* delegateObject) {
    if (instance) return;
    CreateInstance()->InitWithAppId(appId, delegateObject);
}

void Ads::InitTest(const std::string& appId) {
    CreateInstance()->Test(appId);
}
void Ads::HideBanner() {
    CreateInstance()->Hide();
}

void Ads::FetchBannerAd(const std::string& adUnit) {
    if (instance) instance->FetchBannerAdMediation(adUnit);
}
void Ads::FetchInterstitialAd(const std::string& adUnit) {
    if (instance) instance->FetchInterstitialAdMediation(adUnit);
}
void Ads::FetchVideoAd(const std::string& adUnit) {
    if (instance) instance->FetchVideoAdMediation(adUnit);
}
void Ads::FetchRewardedVideoAd(const std::string& adUnit) {
    if (instance) instance->FetchRewardedVideoAdMediation(adUnit);
}
void Ads::ShowBannerWithZone(const std::string& extra) {
    if (instance) instance->ShowBanner(extra);
}
void Ads::ShowInterstitialWithZone(const std::string& extra) {
    if (instance) instance->ShowInterstitial(extra);
}
void Ads::ShowVideoInterstitialWithZone(const std::string& extra) {
    if (instance) instance->ShowVideo(extra);
}
void Ads::ShowVideoRewardedWithZone(const std::string& extra) {
    if (instance) instance->ShowVideoRewarded(extra);
}
AdsObject::BannerBand Ads::GetBannerBand() {
    const AdsObject* provider = instance ? instance->Provider() : nullptr;
    // Without a provider the caller gets a value-initialised band, so it need not test for null.
    return provider ? provider->GetBannerBand() : AdsObject::BannerBand{};
}

bool Ads::isBannerReady() {
    return instance && instance->isBannerReadyMediation();
}
bool Ads::isInterstitialReady() {
    return instance && instance->isInterstitialReadyMediation();
}
bool Ads::isVideoReady() {
    return instance && instance->isVideoReadyMediation();
}
bool Ads::isRewardedVideoReady(const std::string& zoneId) {
    return instance && instance->isRewardedVideoReadyMediation(zoneId);
}
void Ads::SetLogging(bool status) {
    if (instance) instance->SetLoggingStatus(status);
}

void Ads::InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) {
    // Every call: the game relies on every ad event arriving on the main thread, in a later frame.
    Sdk::MobileAds::MobileAds::SetRaiseAdEventsOnMainThread(true);
    // Keeps an existing provider, together with the app id and delegate it was given first.
    if (ads) return;
    // The factory may return null. The pointer then stays empty, the instance's other methods do
    // nothing, and a further call of this method would ask the factory again.
    ads = AdsFactory::InitAdsObject();
    // The app id and delegate are passed straight on; the facade keeps neither.
    if (ads) ads->InitWithAppId(appId, delegateObject);
}

void Ads::FetchBannerAdMediation(const std::string& adUnit) {
    if (ads) ads->FetchBannerAd(adUnit);
}
void Ads::FetchInterstitialAdMediation(const std::string& adUnit) {
    if (ads) ads->FetchInterstitialAd(adUnit);
}
void Ads::FetchVideoAdMediation(const std::string& adUnit) {
    if (ads) ads->FetchVideoAd(adUnit);
}
void Ads::FetchRewardedVideoAdMediation(const std::string& adUnit) {
    if (ads) ads->FetchRewardedVideoAd(adUnit);
}
void Ads::ShowBanner(const std::string& extra) {
    if (ads) ads->ShowBannerWithZoneId(extra);
}
void Ads::ShowInterstitial(const std::string& extra) {
    if (ads) ads->ShowInterstitialWithZoneId(extra);
}
void Ads::ShowVideo(const std::string& extra) {
    if (ads) ads->ShowVideoInterstitialWithZoneId(extra);
}
void Ads::ShowVideoRewarded(const std::string& extra) {
    if (ads) ads->ShowVideoRewardedWithZoneId(extra);
}
bool Ads::isBannerReadyMediation() {
    // The pointer is tested first, so the provider is asked only when it exists.
    return ads && ads->IsBannerReady();
}
bool Ads::isInterstitialReadyMediation() {
    return ads && ads->IsInterstitialReady();
}
bool Ads::isVideoReadyMediation() {
    return ads && ads->IsVideoReady();
}
bool Ads::isRewardedVideoReadyMediation(const std::string& zoneId) {
    // The one readiness query that depends on a zone; the other three ask about the format as a
    // whole.
    return ads && ads->IsRewardedVideoReady(zoneId);
}
void Ads::SetLoggingStatus(bool status) {
    if (ads) ads->SetLogging(status);
}
void Ads::Test(const std::string& appID) {
    // Does not create a provider, so it takes effect only after InitWithAppId has made one.
    if (ads) ads->InitTest(appID);
}
void Ads::Hide() {
    if (ads) ads->Hide();
}

namespace {
// Holds just the address of ResetForTests, so setting up this entry creates no instance.
const Engine::ProcessState::Entry adsFacadeReset{"ads facade", Engine::ProcessState::Scope::Session,
                                                 Engine::ProcessState::ThirdpartiesRank, &Ads::ResetForTests};
}  // namespace

}  // namespace Ostrel::ThirdParties::Ads
