#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The plain value types of the Ostrel Sandbox Ads network: errors, rewards, initialisation status.
namespace Sdk::MobileAds {

// The network's name, as a provider reports it in its callbacks.
inline constexpr std::string_view NetworkName = "Ostrel Sandbox Ads";
inline constexpr std::string_view ProviderName = "OstrelSandbox";

// The three kinds of ad the network serves.
enum class AdFormat { Banner, Interstitial, Rewarded };

// "banner", "interstitial", "rewarded": the words the console and the state read-out use.
const char* ToString(AdFormat format);
std::optional<AdFormat> ParseAdFormat(std::string_view text);

// Why a request or a show failed.
class AdError {
public:
    enum Code { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3, AdReused = 4, AlreadyShowing = 5 };

    AdError() = default;
    AdError(int code, std::string message) : code(code), message(std::move(message)) {}

    int GetCode() const { return code; }
    const std::string& GetMessage() const { return message; }
    std::string GetDomain() const { return std::string(ProviderName); }

private:
    int code = InternalError;
    std::string message;
};

// A failed ad load: an unknown unit, a unit of another format, or no fill.
class LoadAdError : public AdError {
public:
    using AdError::AdError;
};

// What a finished rewarded ad grants.
struct Reward {
    std::string Type;
    double Amount = 0.0;
};

// The state of one adapter of the network after initialisation.
struct AdapterStatus {
    enum class State { NotReady, Ready };
    State InitializationState = State::NotReady;
    std::string Description;
};

// What MobileAds::Initialize reports when it completes: the sandbox has one adapter, itself.
class InitializationStatus {
public:
    const std::map<std::string, AdapterStatus>& GetAdapterStatusMap() const { return adapters; }

    // For the network.
    void SetAdapter(std::string name, AdapterStatus status) { adapters[std::move(name)] = std::move(status); }

private:
    std::map<std::string, AdapterStatus> adapters;
};

}  // namespace Sdk::MobileAds
