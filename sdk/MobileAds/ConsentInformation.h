#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Sdk::MobileAds {

// Whether the user's consent is needed for personalised ads, as the last consent update found.
enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

// "unknown", "required", "not-required", "obtained".
const char* ToString(ConsentStatus status);

// Whether the app must offer the user a way back to the consent form (a "Privacy choices" entry).
enum class PrivacyOptionsRequirementStatus { Unknown, Required, NotRequired };

// Why a consent update, form load or form show failed.
class FormError {
public:
    FormError() = default;
    FormError(int code, std::string message) : code(code), message(std::move(message)) {}
    int GetErrorCode() const { return code; }
    const std::string& GetMessage() const { return message; }

private:
    int code = 0;
    std::string message;
};

// What the app tells the consent service with each update.
struct ConsentRequestParameters {
    // A user under the age of consent only ever gets non-personalised ads.
    bool TagForUnderAgeOfConsent = false;
};

// The consent service of the network. Until the status is Obtained or NotRequired the network serves only
// non-personalised ads. The user's answer to the form is kept in the preferences store, so an answered form
// makes every later update report Obtained and the form is not shown again; after a decline the ads stay
// non-personalised.
class ConsentInformation {
public:
    // Asks the service for the user's consent status; the completion comes in a later frame, with an error or
    // without one (the status and the form's availability are then up to date).
    static void Update(const ConsentRequestParameters& parameters,
                       std::function<void(std::optional<FormError>)> onUpdated);
    static ConsentStatus GetConsentStatus();
    // A form exists for this user (the last update found consent required, or obtained through the form).
    static bool IsConsentFormAvailable();
    // Ads may be requested at all (always, here: until consent they are non-personalised).
    static bool CanRequestAds();
    // Required once the user has answered the form, so that the answer can be changed.
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    // Forgets the stored answer and the status (back to Unknown), as a tester's reset does.
    static void Reset();
};

}  // namespace Sdk::MobileAds
