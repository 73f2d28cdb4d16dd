#pragma once

#include <map>

#include "engine/Platform/HostAds.h"

namespace Engine {

// The hosting page's ads through window.ostrelHost (web/ostrel.js): each full-screen ask waits for the host's
// promise, whose outcome comes back through ostrel_web_host_ad_done.
class WebHostAds : public HostAds {
public:
    // Whether the page's host offers ads of its own.
    static bool HostOffersAds();

    void ShowFullScreen(Kind kind, const std::string& placement, Answer answer) override;
    void SetBannerShown(bool shown) override;
    // The host's outcome for an ask.
    void Answered(double handle, bool completed);

private:
    std::map<double, Answer> waiting;
    double next = 1;
};

}  // namespace Engine
