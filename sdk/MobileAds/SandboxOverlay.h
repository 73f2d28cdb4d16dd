#pragma once

#include <string>

#include "engine/Core/Component.h"

namespace Engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace Engine

namespace Sdk::MobileAds::Detail {

// The network's presence in the world: a canvas above the game's (kept across scene loads) on which it draws
// the banner strip, the full-screen ad and the consent form, and whose update drives the network's clock.
// The full-screen ad and the form lie on a screen-wide raycast target, so the game gets no touch while they are up.
// Object names (for the console's widget paths): OstrelSandboxBanner, OstrelSandboxFullScreenAd (closeButton),
// OstrelSandboxConsentForm (acceptButton, declineButton).
// While the full-screen ad is up the game is silent: the ad is all the player should hear.
class SandboxOverlay : public Engine::Component {
public:
    // Makes the overlay's object in the current world (null without a world).
    static SandboxOverlay* Create();

    void Update() override;
    void OnDestroy() override;
    // Brings what is drawn in line with the network's state (called on every change).
    void Refresh();

private:
    void Build();
    void PlaceBanner();
    void RefreshCountdown();
    void HoldSound(bool hold);

    Engine::GameObject* banner = nullptr;
    Engine::Text* bannerUnit = nullptr;
    Engine::GameObject* fullScreen = nullptr;
    Engine::Text* adKind = nullptr;
    Engine::Text* adUnit = nullptr;
    Engine::Text* countdown = nullptr;
    Engine::Text* closeCaption = nullptr;
    Engine::GameObject* form = nullptr;
    int shownSecondsLeft = -1;
    bool holdingSound = false;
};

}  // namespace Sdk::MobileAds::Detail
