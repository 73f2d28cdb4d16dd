#include "sdk/RemoteConfig/ConfigDocument.h"

namespace Sdk::RemoteConfig {

namespace {
// Deepest nesting of arrays and objects, counted without parsing (strings are skipped over).
int Depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string and brackets inside strings stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // For {"a":[1]} the depth goes 1, 2, 1, 0 and the result is 2.
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

std::optional<ConfigDocument> ConfigDocument::Parse(std::string_view text, std::string& error) {
    if (text.size() > MaxBytes) {
        error = "the document is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(MaxBytes);
        return std::nullopt;
    }
    if (Depth(text) > MaxDepth) {
        error = "the document nests deeper than " + std::to_string(MaxDepth) + " levels";
        return std::nullopt;
    }
    // The parser stops at a NUL as at the end of the text, and would take a document with anything after one.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "the document is not JSON: a NUL byte at byte " + std::to_string(nul);
        return std::nullopt;
    }
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        error = "the document is not JSON";
        return std::nullopt;
    }
    if (!value.is_object()) {
        error = "the document is not a JSON object";
        return std::nullopt;
    }
    ConfigDocument document;
    document.members = std::move(value);
    return document;
}

bool ConfigDocument::Has(const std::string& key) const {
    return members.contains(key);
}

std::string ConfigDocument::GetJson(const std::string& key, const std::string& defaultValue) const {
    auto it = members.find(key);
    if (it == members.end()) return defaultValue;
    // Invalid UTF-8 inside strings is replaced rather than thrown on.
    return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Sdk::RemoteConfig
