/*
 * Accepts a remote description of the promoted game as a whole or refuses it, and builds the store
 * link from the stored id. Overwrite edits copies of the three texts, checks them, and moves them
 * into the record last, so a refusal at any step changes nothing. The picture is not touched here:
 * after a new address it stays until the caller replaces it.
 */
#include "game/ThirdParties/CrossPromotionInfo.h"

#include <nlohmann/json.hpp>

namespace Ostrel::Games::Merge {

namespace {
// A name is shown on a rich-text label: no tags, no control characters.
bool PlainName(const std::string& name) {
    // Unsigned, because the bytes of a multi-byte UTF-8 letter are 0x80 and above; as signed
    // values they would be negative and fail the 0x20 test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>') return false;
    return true;
}
}  // namespace

CrossPromotionInfo::CrossPromotionInfo(std::string name, std::string url, std::string id)
    : gameName(std::move(name)), imageURL(std::move(url)), gameID(std::move(id)) {}

std::string CrossPromotionInfo::URL() const { return "market://details?id=" + gameID; }

bool CrossPromotionInfo::IsPackageId(const std::string& id) {
    if (id.empty() || id.size() > MaxIdBytes) return false;
    for (unsigned char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

bool CrossPromotionInfo::Overwrite(const std::string& jsonText, std::string& error) {
    // With exceptions switched off, broken text yields a discarded value instead of a throw.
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
        // Bytes are counted, not letters: a name of 60 two-byte letters is 120 bytes and just
        // fits.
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
    // Also run when gameID was missing, on the id already held; an empty gameID passes the length
    // limit above and is refused here.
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
