#pragma once

#include <memory>
#include <string>

#include "thirdparties/Ads/AdsObject.h"

namespace Ostrel::ThirdParties::Ads {

class AdsDelegate;

// The one way into the advertising SDK for the game and the test scene: static entry points that forward
// to the provider of the running platform (AdsFactory). The instance is made by the first Init, InitTest or
// HideBanner and never replaced; the provider by the first initialisation with an app id. Until then
// fetches and shows do nothing and readiness reads false. Main thread only.
class Ads {
public:
    // What every callback carries; the names are what the game's ad log prints.
    enum class AdTypes { BANNER = 0, INTERSTITIAL = 1, VIDEOINTERSTITIAL = 2, VIDEOREWARDED = 3 };
    static const char* AdTypeName(AdTypes type);

    // A second Init is ignored, whatever its arguments.
    static void Init(const std::string& appId, AdsDelegate* delegateObject);
    static void FetchBannerAd(const std::string& adUnit);
    static void FetchInterstitialAd(const std::string& adUnit);
    static void FetchVideoAd(const std::string& adUnit);
    static void FetchRewardedVideoAd(const std::string& adUnit);
    // `extra` is handed on unchanged as the provider's zone id.
    static void ShowBannerWithZone(const std::string& extra);
    static void ShowInterstitialWithZone(const std::string& extra);
    static void ShowVideoInterstitialWithZone(const std::string& extra);
    static void ShowVideoRewardedWithZone(const std::string& extra);
    static bool isBannerReady();
    static bool isInterstitialReady();
    static bool isVideoReady();
    static bool isRewardedVideoReady(const std::string& zoneId);
    static void SetLogging(bool status);
    static void InitTest(const std::string& appId);
    static void HideBanner();
    // The banner's band on the screen of the running platform's provider (none before initialisation).
    static AdsObject::BannerBand GetBannerBand();
    static Ads* Instance();

    // A new process: no instance, no provider (the runner's relaunch and tests).
    static void ResetForTests();

    // The instance's steps, one per entry point.
    void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject);
    void FetchBannerAdMediation(const std::string& adUnit);
    void FetchInterstitialAdMediation(const std::string& adUnit);
    void FetchVideoAdMediation(const std::string& adUnit);
    void FetchRewardedVideoAdMediation(const std::string& adUnit);
    void ShowBanner(const std::string& extra);
    void ShowInterstitial(const std::string& extra);
    void ShowVideo(const std::string& extra);
    void ShowVideoRewarded(const std::string& extra);
    bool isBannerReadyMediation();
    bool isInterstitialReadyMediation();
    bool isVideoReadyMediation();
    bool isRewardedVideoReadyMediation(const std::string& zoneId);
    void SetLoggingStatus(bool status);
    void Test(const std::string& appID);
    void Hide();

    // The provider, or null before the first initialisation and on platforms without one.
    AdsObject* Provider() const { return ads.get(); }

    Ads();
    ~Ads();

private:
    static Ads* CreateInstance();

    // Never destroyed at exit: the SDK it talks to may be gone by then. ResetForTests drops it.
    static Ads* instance;
    std::unique_ptr<AdsObject> ads;
};

}  // namespace Ostrel::ThirdParties::Ads
