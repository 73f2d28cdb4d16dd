/*
 * Passes consent form requests and their callbacks on to the network; the form itself remembers
 * just whether Show was called.
 */
#include "sdk/MobileAds/ConsentForm.h"

#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds {

void ConsentForm::Load(LoadCallback onLoaded) {
    Detail::Network::Get().LoadForm(std::move(onLoaded));
}

void ConsentForm::ShowPrivacyOptionsForm(DismissCallback onDismissed) {
    Detail::Network::Get().ShowPrivacyOptionsForm(std::move(onDismissed));
}

void ConsentForm::Show(DismissCallback onDismissed) {
    // Reading the flag before setting it tells the network a first showing (false) from a repeat
    // (true).
    const bool wasShown = shown;
    shown = true;
    Detail::Network::Get().ShowForm(*this, wasShown, std::move(onDismissed));
}

}  // namespace Sdk::MobileAds
