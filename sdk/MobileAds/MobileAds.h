#pragma once

#include <functional>

#include "sdk/MobileAds/AdTypes.h"

namespace Sdk::MobileAds {

// The network's entry point. Every answer of the network (initialisation, loads, ad events) comes on the
// engine's main thread through the world's post queue, at the start of a frame later than the call that caused it.
class MobileAds {
public:
    // Starts the network; the completion comes in a later frame. A second call completes again and changes nothing.
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
    static bool IsInitialized();

    // A real network raises ad events on its own thread unless told otherwise. The sandbox has no thread of its own:
    // it always delivers on the main thread, later than the call; the switch is kept so the state read-out shows it.
    static void SetRaiseAdEventsOnMainThread(bool value);
    static bool RaiseAdEventsOnMainThread();
};

}  // namespace Sdk::MobileAds
