/*
 * Answers a load report by asking the facade to show the ad: the zone id that came with the report
 * is handed back unchanged, to the rewarded or the interstitial call by type. The other reports
 * end in empty bodies.
 */
#include "thirdparties/Ads/Test/TestAds.h"

namespace Ostrel::ThirdParties::Ads {

void TestAds::OnAdsLoaded(Ads::AdTypes adType, const std::string& zoneId) {
    if (adType == Ads::AdTypes::VIDEOREWARDED) {
        Ads::ShowVideoRewardedWithZone(zoneId);
    } else if (adType == Ads::AdTypes::INTERSTITIAL) {
        Ads::ShowInterstitialWithZone(zoneId);
    }
}

void TestAds::OnError(const std::string&, Ads::AdTypes, const std::string&) {}
void TestAds::OnClick(Ads::AdTypes, const std::string&, const std::string&) {}
void TestAds::OnClose(Ads::AdTypes, const std::string&, const std::string&) {}
void TestAds::OnShow(Ads::AdTypes, const std::string&, const std::string&) {}
void TestAds::OnReward(Ads::AdTypes, const std::string&, const std::string&) {}
void TestAds::OnInitialization() {}

}  // namespace Ostrel::ThirdParties::Ads
