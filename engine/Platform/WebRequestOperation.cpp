// What the desktop's and the page's download paths share (each compiles its own WebRequest.cpp).
#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/Platform/WebRequest.h"

namespace Engine {

// All result fields are written before Complete(), so whatever that call sets off finds them
// filled in. A failure leaves fromLocal false even when the address was local.
void WebRequestOperation::Finish(bool ok, std::string message, long status, std::string bytes,
                                 std::shared_ptr<const Texture> picture, bool fromLocalAddress) {
    succeeded = ok;
    fromLocal = ok && fromLocalAddress;
    texture = std::move(picture);
    error = std::move(message);
    statusCode = status;
    body = std::move(bytes);
    Complete();
}

std::string WebRequest::SchemeOf(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    // Taking unsigned char matters: tolower is undefined for a negative char.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// Names must match whole and in case: "http,https" accepts "https" but not "HTTPS", so pass what
// SchemeOf returns.
bool WebRequest::SchemeAllowed(const std::string& scheme, const std::string& list) {
    if (scheme.empty()) return false;
    std::stringstream names(list);
    std::string name;
    while (std::getline(names, name, ','))
        if (name == scheme) return true;
    return false;
}

}  // namespace Engine
