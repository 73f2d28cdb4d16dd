#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Sdk::RemoteConfig {

// A configuration document as the service hands it over: a JSON object whose members are the configuration's
// keys. It comes from outside, so anything else is refused whole, with the reason.
class ConfigDocument {
public:
    // The largest document taken; a configuration is a handful of small records.
    static constexpr size_t MaxBytes = 64 * 1024;
    // Nesting beyond this is refused rather than parsed (a deep document costs stack).
    static constexpr int MaxDepth = 16;

    // The document, or none with the reason in error.
    static std::optional<ConfigDocument> Parse(std::string_view text, std::string& error);

    bool Has(const std::string& key) const;
    // The key's value as JSON text, or defaultValue when the key is absent.
    std::string GetJson(const std::string& key, const std::string& defaultValue) const;

private:
    nlohmann::json members = nlohmann::json::object();
};

}  // namespace Sdk::RemoteConfig
