#pragma once

#include <map>
#include <string>
#include <vector>

namespace Sdk::MobileAds {

// The targeting of one ad load. A default request asks for nothing special; "npa" = "1" among the extras asks
// for a non-personalised ad whatever the consent.
class AdRequest {
public:
    AdRequest() = default;

    const std::vector<std::string>& Keywords() const { return keywords; }
    const std::map<std::string, std::string>& Extras() const { return extras; }
    // Whether the request came from AdRequestBuilder (the sandbox records it with each served ad).
    bool FromBuilder() const { return fromBuilder; }

private:
    friend class AdRequestBuilder;

    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool fromBuilder = false;
};

// Builds a request step by step; CreateAdRequest hands it out (the iOS plug-in's way of making one).
class AdRequestBuilder {
public:
    AdRequestBuilder& AddKeyword(std::string keyword);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest CreateAdRequest() const;

private:
    AdRequest request;
};

}  // namespace Sdk::MobileAds
