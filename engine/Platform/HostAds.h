#pragma once

#include <functional>
#include <string>

namespace Engine {

// Ads that the page hosting the game supplies (a game portal's own) instead of the game's ad network. The web
// page installs one when its host offers ads; elsewhere there is none, and the game's network serves.
class HostAds {
public:
    enum class Kind { Rewarded, Interstitial };
    // Whether the ad ran: a rewarded ad watched to its end (its reward is due), an interstitial shown.
    using Answer = std::function<void(bool completed)>;

    virtual ~HostAds() = default;
    // Asks the host for a full-screen ad at one of the game's placements (the ad unit it would use). The answer
    // comes on the main thread, never from inside the call.
    virtual void ShowFullScreen(Kind kind, const std::string& placement, Answer answer) = 0;
    // The host shows its banner outside the game, or takes it away.
    virtual void SetBannerShown(bool shown) = 0;

    static HostAds* Current();
    static void SetCurrent(HostAds* ads);
};

}  // namespace Engine
