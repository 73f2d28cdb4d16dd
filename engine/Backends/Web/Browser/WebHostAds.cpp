/*
 * Passes the game's ad requests to functions the page sets on Module, and brings full-screen
 * outcomes back. A full-screen request parks its callback under a numeric handle, the page
 * receives that handle, and the exported function at the end returns it with the result. The
 * callback then runs from the world's queue, not inside the page's call.
 */
#include "engine/Backends/Web/Browser/WebHostAds.h"

#include <emscripten.h>

#include "engine/Backends/Web/Browser/WebBackend.h"
#include "engine/Core/World.h"

namespace Engine {

namespace {
// clang-format off
EM_JS(int, ostrel_js_host_offers_ads, (), { return Module['ostrelHostOffersAds'] && Module['ostrelHostOffersAds']() ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_host_ad, (const char* kind, const char* placement, double handle), {
    Module['ostrelHostAd'](UTF8ToString(kind), UTF8ToString(placement), handle);
});
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_host_banner, (int shown), {
    if (Module['ostrelHostBanner']) Module['ostrelHostBanner'](!!shown);
});
// clang-format on
}  // namespace

bool WebHostAds::HostOffersAds() {
    return ostrel_js_host_offers_ads() != 0;
}

void WebHostAds::ShowFullScreen(Kind kind, const std::string& placement, Answer answer) {
    const double handle = next++;
    // Stored before the page is called, so an outcome reported during that very call already finds
    // its callback.
    waiting.emplace(handle, std::move(answer));
    ostrel_js_host_ad(kind == Kind::Rewarded ? "rewarded" : "interstitial", placement.c_str(), handle);
}

void WebHostAds::SetBannerShown(bool shown) {
    ostrel_js_host_banner(shown ? 1 : 0);
}

void WebHostAds::Answered(double handle, bool completed) {
    const auto found = waiting.find(handle);
    // An unknown or already answered handle is ignored, so a callback is queued at most once.
    if (found == waiting.end()) return;
    Answer answer = std::move(found->second);
    waiting.erase(found);
    // The host's promise settles between two frames; the game hears it at the start of the next.
    if (World* world = World::Current()) world->Post([answer = std::move(answer), completed] { answer(completed); });
}

}  // namespace Engine

extern "C" EMSCRIPTEN_KEEPALIVE void ostrel_web_host_ad_done(double handle, int completed) {
    Engine::WebBackend::Instance().HostAds().Answered(handle, completed != 0);
}
