#pragma once

#include <map>
#include <memory>
#include <string>

#include "sdk/MobileAds/AdRequest.h"
#include "sdk/MobileAds/AdSize.h"
#include "sdk/MobileAds/BannerView.h"
#include "sdk/MobileAds/InterstitialAd.h"
#include "thirdparties/Ads/AdsObject.h"
#include "thirdparties/Ads/OstrelRewardedAd.h"

namespace Ostrel::ThirdParties::Ads {

// What the Android and iOS providers share over the mobile ads SDK: at most one banner view, one
// interstitial and one rewarded wrapper per unit, every SDK event turned into a call of the delegate.
// The platforms differ only in the banner (where it sits, whether it reloads after its advertiser's page,
// how its request is made): the three hooks below.
class MobileAdsObject : public AdsObject {
public:
    MobileAdsObject();
    ~MobileAdsObject() override;

    void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) override;
    void ShowBannerWithZoneId(const std::string& zoneId) override;
    void ShowInterstitialWithZoneId(const std::string& zoneId) override;
    void ShowVideoInterstitialWithZoneId(const std::string& zoneId) override;
    void ShowVideoRewardedWithZoneId(const std::string& zoneId) override;
    void FetchBannerAd(const std::string& bannerAdUnit) override;
    void FetchInterstitialAd(const std::string& intersitialAdUnit) override;
    void FetchVideoAd(const std::string& intersitialAdUnit) override;
    void FetchRewardedVideoAd(const std::string& rewardedAdUnit) override;
    bool IsBannerReady() override;
    bool IsInterstitialReady() override;
    bool IsVideoReady() override;
    bool IsRewardedVideoReady(const std::string& rewardedAdUnit) override;
    void SetLogging(bool status) override;
    void InitTest(const std::string& appId) override;
    void Hide() override;
    BannerBand GetBannerBand() const override;

    // Read-outs for tests and the console.
    const Sdk::MobileAds::BannerView* BannerView() const { return bannerView.get(); }
    const std::shared_ptr<Sdk::MobileAds::InterstitialAd>& Interstitial() const { return interstitial; }
    const OstrelRewardedAd* RewardedAd(const std::string& rewardedAdUnit) const;

    // The network's name, reported as the provider of every callback that has one.
    static const std::string& ProviderName();

protected:
    virtual Sdk::MobileAds::AdPosition BannerPosition() const = 0;
    virtual bool ReloadsBannerAfterFullScreenContent() const = 0;
    virtual Sdk::MobileAds::AdRequest BannerAdRequest() const = 0;

private:
    // Runs f only while this provider lives: the SDK may answer after the facade dropped it.
    template <class F>
    auto Guarded(F f);
    void LoadInterstitial(const std::string& unit);

    std::unique_ptr<Sdk::MobileAds::BannerView> bannerView;
    std::shared_ptr<Sdk::MobileAds::InterstitialAd> interstitial;
    AdsDelegate* adsDelegate = nullptr;
    std::map<std::string, std::unique_ptr<OstrelRewardedAd>> rewardedAds;
    std::shared_ptr<MobileAdsObject*> self;
};

}  // namespace Ostrel::ThirdParties::Ads
