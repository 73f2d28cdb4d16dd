/*
 * Turns ad formats into words and back; parsing compares against ToString's own results, so the
 * two directions agree.
 */
#include "sdk/MobileAds/AdTypes.h"

namespace Sdk::MobileAds {

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "banner";
}

std::optional<AdFormat> ParseAdFormat(std::string_view text) {
    for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        if (text == ToString(format)) return format;
    // The match is exact, so "Banner" with a capital ends here.
    return std::nullopt;
}

}  // namespace Sdk::MobileAds
