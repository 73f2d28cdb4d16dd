/*
 * Answers a few of the ad calls by calling the delegate before the call returns, and leaves the
 * rest empty. InitWithAppId has to come first, since it stores the delegate; without one the other
 * calls do nothing. No load is remembered, so the ready queries stay false even after a fetch has
 * reported one.
 */
#include "thirdparties/Ads/AdsObjectEditor.h"

#include "thirdparties/Ads/AdsDelegate.h"

namespace Ostrel::ThirdParties::Ads {

void AdsObjectEditor::InitWithAppId(const std::string&, AdsDelegate* delegateObject) {
    _adsDelegate = delegateObject;
    // The delegate is stored first, so a fetch made from inside OnInitialization already finds it.
    if (_adsDelegate) _adsDelegate->OnInitialization();
}

void AdsObjectEditor::ShowInterstitialWithZoneId(const std::string&) {
    // Needs no earlier fetch, and no OnShow comes before it.
    if (_adsDelegate) _adsDelegate->OnClose(Ads::AdTypes::INTERSTITIAL, "", "");
}

void AdsObjectEditor::FetchInterstitialAd(const std::string& adUnit) {
    if (_adsDelegate) _adsDelegate->OnAdsLoaded(Ads::AdTypes::INTERSTITIAL, adUnit);
}

void AdsObjectEditor::FetchRewardedVideoAd(const std::string&) {
    if (_adsDelegate) _adsDelegate->OnReward(Ads::AdTypes::VIDEOREWARDED, "", "");
}

bool AdsObjectEditor::IsBannerReady() {
    return false;
}
bool AdsObjectEditor::IsInterstitialReady() {
    return false;
}
bool AdsObjectEditor::IsVideoReady() {
    return false;
}
bool AdsObjectEditor::IsRewardedVideoReady(const std::string&) {
    return false;
}

void AdsObjectEditor::ShowBannerWithZoneId(const std::string&) {}
void AdsObjectEditor::ShowVideoInterstitialWithZoneId(const std::string&) {}
void AdsObjectEditor::ShowVideoRewardedWithZoneId(const std::string&) {}
void AdsObjectEditor::FetchBannerAd(const std::string&) {}
void AdsObjectEditor::FetchVideoAd(const std::string&) {}
void AdsObjectEditor::SetLogging(bool) {}
void AdsObjectEditor::InitTest(const std::string&) {}
void AdsObjectEditor::Hide() {}

}  // namespace Ostrel::ThirdParties::Ads
