/*
 * Holds the process-wide ads pointer, null until set and never deleted here.
 */
#include "engine/Platform/HostAds.h"

namespace Engine {

namespace {
HostAds* currentAds = nullptr;
}

HostAds* HostAds::Current() {
    return currentAds;
}
void HostAds::SetCurrent(HostAds* ads) {
    currentAds = ads;
}

}  // namespace Engine
