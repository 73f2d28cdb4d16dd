#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Core/Event.h"
#include "sdk/MobileAds/AdRequest.h"
#include "sdk/MobileAds/AdSize.h"
#include "sdk/MobileAds/AdTypes.h"

namespace Sdk::MobileAds {

// The events of one banner view; the network holds them too, so a handler may destroy the view while they run.
struct BannerEvents {
    Engine::Event<> Loaded;
    Engine::Event<LoadAdError> LoadFailed;
    Engine::Event<> FullScreenContentOpened;
    Engine::Event<> FullScreenContentClosed;
    Engine::Event<> Clicked;
    Engine::Event<> ImpressionRecorded;
};

// A banner strip for one unit, anchored at the top or the bottom of the screen at its adaptive size.
// Nothing shows until a load succeeds; a loaded banner shows unless hidden. Clicking it opens the
// advertiser's full-screen page (OnAdFullScreenContentOpened) until the user dismisses it
// (OnAdFullScreenContentClosed). Every event comes in a later frame, on the main thread.
// Destroying the view (or dropping it) takes the strip away and silences its events.
class BannerView {
    std::shared_ptr<BannerEvents> events;

public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads an ad (again, if one is loaded): OnBannerAdLoaded or OnBannerAdLoadFailed after the network's latency.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Takes the banner off the screen for good; later calls do nothing.
    void Destroy();

    const std::string& GetAdUnitId() const { return adUnitId; }
    AdSize GetAdSize() const { return size; }
    AdPosition GetPosition() const { return position; }
    float GetWidthInPixels() const { return size.WidthInPixels(); }
    float GetHeightInPixels() const { return size.HeightInPixels(); }
    // Sandbox read-outs: an ad is loaded; it is on screen (loaded, not hidden, not destroyed).
    bool IsLoaded() const;
    bool IsVisible() const;
    bool IsDestroyed() const;

    Engine::Event<>& OnBannerAdLoaded;
    Engine::Event<LoadAdError>& OnBannerAdLoadFailed;
    Engine::Event<>& OnAdFullScreenContentOpened;
    Engine::Event<>& OnAdFullScreenContentClosed;
    Engine::Event<>& OnAdClicked;
    Engine::Event<>& OnAdImpressionRecorded;

    // The network's handle of this view.
    uint64_t Id() const { return id; }

private:
    std::string adUnitId;
    AdSize size;
    AdPosition position;
    uint64_t id;
};

}  // namespace Sdk::MobileAds
