#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "sdk/MobileAds/ConsentInformation.h"

namespace Sdk::MobileAds {

// The consent form: "Accept" or "Decline", drawn above the game; the game takes no touch while it is up.
// Either answer obtains consent and is remembered: accepting allows personalised ads, declining keeps every ad
// non-personalised. A form shows once.
class ConsentForm {
public:
    using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;
    using DismissCallback = std::function<void(std::optional<FormError>)>;

    // Loads a form in a later frame; fails when the last update found no form for this user.
    static void Load(LoadCallback onLoaded);
    // The form again, at the user's request (the app's "Privacy choices"): shown whatever the status, and the new
    // answer replaces the kept one. onDismissed runs in a later frame, once answered, or with an error when another
    // form or an ad is on screen.
    static void ShowPrivacyOptionsForm(DismissCallback onDismissed);

    // Puts the form on screen; onDismissed runs (in a later frame) once the user answered it, with an error when
    // the form failed or had been shown already.
    void Show(DismissCallback onDismissed);

    explicit ConsentForm(uint64_t id) : id(id) {}
    uint64_t Id() const { return id; }

private:
    uint64_t id;
    bool shown = false;
};

}  // namespace Sdk::MobileAds
