#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Core/Event.h"
#include "sdk/RemoteConfig/ConfigDocument.h"

namespace Sdk::RemoteConfig {

// Where the configuration in force came from.
enum class ConfigOrigin { Default, Cached, Remote };
const char* ToString(ConfigOrigin origin);

enum class ConfigRequestStatus { None, Failed, Success };

// What the fetch-completed event carries.
struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
    // Whether the document came from this machine or its network (a file, a developer's server on a local address;
    // a cached document as it was fetched): only then may the downloads it names go to local addresses
    // (Engine::WebRequestLimits::LocalAllowed).
    bool fromLocalAddress = false;
};

// The remote-configuration service. The stand-in fetches one JSON document from the address it is given (http,
// https or file, through the engine's downloads, off the main thread) and raises FetchCompleted on the main thread
// in a later frame: Remote with the fresh document, which it also keeps in the preferences store; Cached with the
// last good document from the store when the fetch fails; Default (no keys) when there is no address, or the fetch
// fails with nothing cached. A document that is not a JSON object, or too large, counts as a failed fetch.
class ConfigManager {
public:
    static Engine::Event<const ConfigResponse&>& FetchCompleted();

    // Starts a fetch; the attribute records describe the user and the app, as a real service targets by them.
    static void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes);
    // The configuration in force (empty until a fetch has completed).
    static const ConfigDocument& AppConfig();
    static ConfigOrigin Origin();

    // The document's address (--remote-config); empty: none.
    static void SetAddress(std::string url);
    static const std::string& Address();
    // Upper bounds of a fetch (tests shorten them).
    static void SetTimeoutSeconds(long seconds);

    // The attribute records of the last fetch, as given (tests).
    static const nlohmann::json& LastUserAttributes();
    static const nlohmann::json& LastAppAttributes();
    static int FetchCount();
    // A new process: no configuration fetched yet and no subscribers, the address and time limit kept.
    static void Restart();
    static void ResetForTests();

    // The preferences key of the cached document, and that of where it came from ("local" or "outside"; none
    // counts as outside).
    static constexpr const char* CacheKey = "Sdk.RemoteConfig.Cache";
    static constexpr const char* CacheSourceKey = "Sdk.RemoteConfig.CacheSource";
};

}  // namespace Sdk::RemoteConfig
