/*
 * Fetches one JSON configuration document and holds the one in force in a process-wide
 * ServiceState. FetchConfigs posts a Default answer when no address is set and otherwise starts a
 * web request; either way the outcome arrives in a callback that first compares generation
 * numbers. A document that downloads and parses is written to the preferences before it takes
 * effect, while a failed or refused one leads to Fallback, which tries the text stored earlier.
 * Complete is the single place where a configuration is installed and subscribers are told.
 */
#include "sdk/RemoteConfig/ConfigManager.h"

#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/World.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/Platform/WebRequest.h"

namespace Sdk::RemoteConfig {

namespace {
struct ServiceState {
    Engine::Event<const ConfigResponse&> fetchCompleted;
    ConfigDocument config;
    ConfigOrigin origin = ConfigOrigin::Default;
    std::string address;
    long timeoutSeconds = 10;
    nlohmann::json userAttributes = nlohmann::json::object();
    nlohmann::json appAttributes = nlohmann::json::object();
    int fetches = 0;
    // Bumped by a reset, so that a fetch of an earlier test or run cannot land in a later one.
    uint64_t generation = 0;
};

// A function-local static is built on first use, so code running during static initialisation can
// reach it whatever the order of the source files.
ServiceState& State() {
    static ServiceState state;
    return state;
}

// The document and its origin are installed before the event is raised, so a subscriber that calls
// AppConfig() or Origin() from its handler already sees the new values.
void Complete(ConfigOrigin origin, ConfigRequestStatus status, ConfigDocument document, bool fromLocalAddress) {
    ServiceState& s = State();
    s.config = std::move(document);
    s.origin = origin;
    Engine::Log::Info(std::string("RemoteConfig: configuration from ") + ToString(origin));
    const ConfigResponse response{origin, status, fromLocalAddress};
    s.fetchCompleted.Raise(response);
}

// A failed fetch serves the last good document, if the store holds one that still reads.
void Fallback() {
    // An empty result means nothing was ever cached, and the defaults follow without a warning.
    // Stored text goes through the same Parse checks as a download, because the store may have
    // changed since it was written.
    const std::string cached = Engine::PlayerPrefs::GetString(ConfigManager::CacheKey, "");
    if (!cached.empty()) {
        std::string error;
        if (auto document = ConfigDocument::Parse(cached, error)) {
            // Only the exact text "local" grants the local flag; another value or a missing key
            // reads as outside.
            const bool local = Engine::PlayerPrefs::GetString(ConfigManager::CacheSourceKey) == "local";
            Complete(ConfigOrigin::Cached, ConfigRequestStatus::Failed, std::move(*document), local);
            return;
        }
        Engine::Log::Warning("RemoteConfig: the cached document is unusable (" + error + "); using the defaults");
    }
    // The Failed status is what separates this answer from the one given when no address is set,
    // which is also Default but Success.
    Complete(ConfigOrigin::Default, ConfigRequestStatus::Failed, ConfigDocument{}, false);
}
}  // namespace

const char* ToString(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default:
            return "default";
        case ConfigOrigin::Cached:
            return "cached";
        case ConfigOrigin::Remote:
            return "remote";
    }
    return "default";
}

Engine::Event<const ConfigResponse&>& ConfigManager::FetchCompleted() {
    return State().fetchCompleted;
}

void ConfigManager::FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) {
    ServiceState& s = State();
    // The count and the attributes are recorded before the world is looked up, so a call that
    // finds no world still shows in FetchCount() although no event follows.
    ++s.fetches;
    s.userAttributes = userAttributes;
    s.appAttributes = appAttributes;
    Engine::World* world = Engine::World::Current();
    if (!world) {
        Engine::Log::Error("RemoteConfig: no world to answer in");
        return;
    }
    // Captured by value to mark which run the fetch belongs to. If it starts at generation 3 and a
    // reset moves the state to 4, the callback finds 3 against 4 and leaves configuration, store
    // and subscribers alone.
    const uint64_t generation = s.generation;
    if (s.address.empty()) {
        // Posted rather than completed here, so that subscribers are not called from inside
        // FetchConfigs and the caller sees the same order as with a real download.
        world->Post([generation] {
            if (generation == State().generation)
                Complete(ConfigOrigin::Default, ConfigRequestStatus::Success, ConfigDocument{}, false);
        });
        return;
    }
    Engine::WebRequestLimits limits;
    limits.Protocols = "http,https,file";
    // A server may only send us on to another server, never into the local files.
    limits.RedirectProtocols = "http,https";
    limits.MaxBytes = ConfigDocument::MaxBytes;
    limits.TimeoutSeconds = s.timeoutSeconds;
    // Connecting may not take longer than the whole fetch: the default 10 seconds gives 5 here, a
    // limit of 2 gives 2.
    limits.ConnectTimeoutSeconds = std::min<long>(5, s.timeoutSeconds);
    auto request = Engine::WebRequest::Get(s.address, limits);
    // Held weakly: the operation owns this callback, and a fetch that never completes must not keep itself alive.
    request->OnCompleted([weak = std::weak_ptr<Engine::WebRequestOperation>(request), generation] {
        const auto request = weak.lock();
        if (!request || generation != State().generation) return;
        if (!request->Succeeded()) {
            Engine::Log::Warning("RemoteConfig: fetching '" + request->URL() + "' failed: " + request->Error());
            Fallback();
            return;
        }
        std::string error;
        std::optional<ConfigDocument> document = ConfigDocument::Parse(request->Body(), error);
        if (!document) {
            Engine::Log::Warning("RemoteConfig: refused the document from '" + request->URL() + "': " + error);
            Fallback();
            return;
        }
        // The text as it came: it passed the checks, and a re-encoding could grow past the size limit.
        Engine::PlayerPrefs::SetString(CacheKey, request->Body());
        // Kept beside the text so that a later Fallback can report the same fromLocalAddress as
        // this fetch did.
        Engine::PlayerPrefs::SetString(CacheSourceKey, request->FromLocalAddress() ? "local" : "outside");
        Engine::PlayerPrefs::Save();
        Complete(ConfigOrigin::Remote, ConfigRequestStatus::Success, std::move(*document), request->FromLocalAddress());
    });
}

const ConfigDocument& ConfigManager::AppConfig() {
    return State().config;
}
ConfigOrigin ConfigManager::Origin() {
    return State().origin;
}
void ConfigManager::SetAddress(std::string url) {
    State().address = std::move(url);
}
const std::string& ConfigManager::Address() {
    return State().address;
}
void ConfigManager::SetTimeoutSeconds(long seconds) {
    // Zero and negative limits become 1 second.
    State().timeoutSeconds = seconds < 1 ? 1 : seconds;
}
const nlohmann::json& ConfigManager::LastUserAttributes() {
    return State().userAttributes;
}
const nlohmann::json& ConfigManager::LastAppAttributes() {
    return State().appAttributes;
}
int ConfigManager::FetchCount() {
    return State().fetches;
}

// Reuses the full reset, which also invalidates fetches under way, and therefore has to carry the
// address and time limit across it by hand.
void ConfigManager::Restart() {
    ServiceState& s = State();
    std::string address = std::move(s.address);
    const long timeout = s.timeoutSeconds;
    ResetForTests();
    s.address = std::move(address);
    s.timeoutSeconds = timeout;
}

void ConfigManager::ResetForTests() {
    ServiceState& s = State();
    // Read before the assignment below, which would put the number back to 0 and let an old
    // callback match again. The same assignment replaces the event, and with it the subscriber
    // list.
    const uint64_t generation = s.generation + 1;
    s = ServiceState{};
    s.generation = generation;
}

namespace {
// The Session entry runs Restart and keeps the address; the Machine entry below runs the full
// reset and drops it.
const Engine::ProcessState::Entry remoteConfigurationReset{"remote configuration", Engine::ProcessState::Scope::Session,
                                                           Engine::ProcessState::SdkRank, &ConfigManager::Restart};
const Engine::ProcessState::Entry remoteConfigurationAddressReset{
    "remote configuration address", Engine::ProcessState::Scope::Machine, Engine::ProcessState::SdkRank,
    &ConfigManager::ResetForTests};
}  // namespace

}  // namespace Sdk::RemoteConfig
