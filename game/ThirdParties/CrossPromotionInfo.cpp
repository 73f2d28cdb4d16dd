#include "game/ThirdParties/CrossPromotionInfo.h"

#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Core/Utf8.h"

namespace Ostrel::Games::Merge {

namespace {
// A name is shown on a rich-text label: no tags, no control characters (C0, DEL, and C1: U+0080..U+009F, which
// UTF-8 writes as 0xC2 0x80..0x9F).
bool PlainName(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>') return false;
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F) return false;
    }
    return true;
}

// The picture is downloaded over the web only; an address of another scheme could never load.
bool WebAddress(const std::string& url) {
    auto starts = [&url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}
}  // namespace

CrossPromotionInfo::CrossPromotionInfo(std::string name, std::string url, std::string id)
    : gameName(std::move(name)), imageURL(std::move(url)), gameID(std::move(id)) {}

std::string CrossPromotionInfo::URL() const {
    return "market://details?id=" + gameID;
}

bool CrossPromotionInfo::IsPackageId(const std::string& id) {
    if (id.empty() || id.size() > MaxIdBytes) return false;
    for (unsigned char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

bool CrossPromotionInfo::Overwrite(const std::string& jsonText, std::string& error) {
    const nlohmann::json value = nlohmann::json::parse(jsonText, nullptr, false);
    if (value.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!value.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Checked member by member first, so that a bad one leaves every field as it was.
    std::string name = gameName;
    std::string url = imageURL;
    std::string id = gameID;
    const struct {
        const char* member;
        std::string* field;
        size_t maxBytes;
    } members[] = {{"gameName", &name, MaxNameBytes}, {"imageURL", &url, MaxURLBytes}, {"gameID", &id, MaxIdBytes}};
    for (const auto& m : members) {
        auto it = value.find(m.member);
        if (it == value.end()) continue;
        if (!it->is_string()) {
            error = std::string(m.member) + " is not a text";
            return false;
        }
        const std::string& text = it->get_ref<const std::string&>();
        if (text.size() > m.maxBytes) {
            error = std::string(m.member) + " is longer than " + std::to_string(m.maxBytes) + " bytes";
            return false;
        }
        *m.field = text;
    }
    // The parser has already refused text that is not UTF-8.
    if (!PlainName(name)) {
        error = "gameName holds characters a label cannot show as they are";
        return false;
    }
    // Formatting characters (direction overrides, zero-width spaces...) could make the name show other than it
    // reads; they go, and a name left with nothing to show is no name.
    name = Engine::Utf8::Displayable(name);
    if (value.contains("gameName") && name.empty()) {
        error = "gameName shows nothing";
        return false;
    }
    if (value.contains("imageURL") && !WebAddress(url)) {
        error = "imageURL is not an http or https address";
        return false;
    }
    if (!IsPackageId(id)) {
        error = "gameID is not a store package id";
        return false;
    }
    gameName = std::move(name);
    imageURL = std::move(url);
    gameID = std::move(id);
    return true;
}

}  // namespace Ostrel::Games::Merge
