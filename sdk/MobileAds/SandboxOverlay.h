#pragma once

#include "engine/Core/Component.h"

namespace Sdk::MobileAds::Detail {

// The network's presence in the world: a canvas above the game's (kept across scene loads) on which it draws
// the banner, the full-screen ad and the consent form, and whose update drives the network's clock.
class SandboxOverlay : public Engine::Component {
public:
    // Makes the overlay's object in the current world (null without a world).
    static SandboxOverlay* Create();

    void Update() override;
    // Brings what is drawn in line with the network's state (called on every change).
    void Refresh();
};

}  // namespace Sdk::MobileAds::Detail
