/*
 * Starts the sandbox network and keeps its switches; the state itself lives in the Network object.
 */
#include "sdk/MobileAds/MobileAds.h"

#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds {

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    Detail::Network& network = Detail::Network::Get();
    network.Schedule(0.0, [&network, onComplete = std::move(onComplete)] {
        // Set when the posted work runs, not in the call, so IsInitialized stays false until a
        // later frame, just before onComplete hears of it.
        network.initialized = true;
        InitializationStatus status;
        status.SetAdapter(std::string(ProviderName), {AdapterStatus::State::Ready, "The sandbox serves test ads only"});
        if (onComplete) onComplete(status);
    });
}

bool MobileAds::IsInitialized() {
    return Detail::Network::Get().initialized;
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool value) {
    Detail::Network::Get().eventsOnMainThread = value;
}

bool MobileAds::RaiseAdEventsOnMainThread() {
    return Detail::Network::Get().eventsOnMainThread;
}

}  // namespace Sdk::MobileAds
