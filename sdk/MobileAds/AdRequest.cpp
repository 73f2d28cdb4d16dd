/*
 * Gathers targeting in a private request and hands out marked copies of it.
 */
#include "sdk/MobileAds/AdRequest.h"

namespace Sdk::MobileAds {

AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string keyword) {
    request.keywords.push_back(std::move(keyword));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    // A repeated key overwrites its value, whereas repeated keywords are all kept.
    request.extras[std::move(key)] = std::move(value);
    return *this;
}

AdRequest AdRequestBuilder::CreateAdRequest() const {
    // Copying keeps later additions to the builder out of requests already made.
    AdRequest made = request;
    made.fromBuilder = true;
    return made;
}

}  // namespace Sdk::MobileAds
