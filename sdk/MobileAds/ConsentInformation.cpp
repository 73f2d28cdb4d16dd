/*
 * Static front for consent: apart from CanRequestAds, the calls go to the one Network object,
 * which holds the status, the form's availability and the stored answer, so nothing is kept here.
 * Update answers in a later frame, while the getters read what the network holds at the moment of
 * the call.
 */
#include "sdk/MobileAds/ConsentInformation.h"

#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds {

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "unknown";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::NotRequired:
            return "not-required";
        case ConsentStatus::Obtained:
            return "obtained";
    }
    return "unknown";
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(std::optional<FormError>)> onUpdated) {
    Detail::Network::Get().UpdateConsent(parameters, std::move(onUpdated));
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    return Detail::Network::Get().Status();
}

bool ConsentInformation::IsConsentFormAvailable() {
    return Detail::Network::Get().FormAvailable();
}

bool ConsentInformation::CanRequestAds() {
    return true;
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
    // Never gives Unknown: the network looks only for a stored answer, so before the first update
    // an unanswered user already reads as NotRequired.
    return Detail::Network::Get().PrivacyOptionsRequired() ? PrivacyOptionsRequirementStatus::Required
                                                           : PrivacyOptionsRequirementStatus::NotRequired;
}

void ConsentInformation::Reset() {
    Detail::Network::Get().ResetConsent();
}

}  // namespace Sdk::MobileAds
