/*
 * Forwards a banner view's calls to the network, which keeps the loaded and hidden state in a
 * record under the view's id. The view itself holds its unit, size, position and the events it
 * shares with the network. Once the record is gone, the view reads as destroyed, not loaded and
 * not visible.
 */
#include "sdk/MobileAds/BannerView.h"

#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds {

// Members initialise in declaration order: events must precede the references bound to its fields,
// and id comes last, so the other members are set when AddBanner receives the view.
BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : events(std::make_shared<BannerEvents>()),
      OnBannerAdLoaded(events->Loaded),
      OnBannerAdLoadFailed(events->LoadFailed),
      OnAdFullScreenContentOpened(events->FullScreenContentOpened),
      OnAdFullScreenContentClosed(events->FullScreenContentClosed),
      OnAdClicked(events->Clicked),
      OnAdImpressionRecorded(events->ImpressionRecorded),
      adUnitId(std::move(adUnitId)),
      size(size),
      position(position),
      id(Detail::Network::Get().AddBanner(*this, events)) {}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest& request) {
    Detail::Network::Get().LoadBanner(id, request);
}

void BannerView::Show() {
    Detail::Network::Get().SetBannerHidden(id, false);
}

void BannerView::Hide() {
    Detail::Network::Get().SetBannerHidden(id, true);
}

void BannerView::Destroy() {
    Detail::Network& network = Detail::Network::Get();
    // The lookup lets a repeat do nothing, as when the destructor follows an explicit Destroy.
    if (network.FindBanner(id)) network.RemoveBanner(id);
}

bool BannerView::IsLoaded() const {
    const Detail::Network::BannerRecord* record = Detail::Network::Get().FindBanner(id);
    return record && record->Loaded;
}

bool BannerView::IsVisible() const {
    const Detail::Network::BannerRecord* record = Detail::Network::Get().FindBanner(id);
    return record && record->Loaded && !record->Hidden;
}

bool BannerView::IsDestroyed() const {
    return Detail::Network::Get().FindBanner(id) == nullptr;
}

}  // namespace Sdk::MobileAds
