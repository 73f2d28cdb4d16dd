// Any document the remote configuration may hand over, through to the cross-promotion record: it must never crash
// or throw; a refused document or value leaves the record exactly as it was, and a taken one keeps a store link that
// is the store's address and a package id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/ThirdParties/CrossPromotionInfo.h"
#include "sdk/RemoteConfig/ConfigDocument.h"

using Ostrel::Games::Merge::CrossPromotionInfo;
using Sdk::RemoteConfig::ConfigDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto document = ConfigDocument::Parse(text, error);
    if (!document) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // The cache keeps the text as it came: read again, it must give the same value.
    std::string again;
    const auto reread = ConfigDocument::Parse(text, again);
    if (!reread || reread->GetJson("crossPromo", "{}") != document->GetJson("crossPromo", "{}")) __builtin_trap();

    const CrossPromotionInfo before{"Sky Garden Merge", "https://promo.ostrel.example/p.png", "com.ostrel.skygarden"};
    CrossPromotionInfo info = before;
    const bool taken = info.Overwrite(document->GetJson("crossPromo", "{}"), error);
    if (!taken &&
        (info.gameName != before.gameName || info.imageURL != before.imageURL || info.gameID != before.gameID))
        __builtin_trap();
    if (taken && (!CrossPromotionInfo::IsPackageId(info.gameID) || info.URL() != "market://details?id=" + info.gameID))
        __builtin_trap();
    return 0;
}
