#include "game/ThirdParties/CrossPromotionController.h"

#include <nlohmann/json.hpp>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"

namespace Ostrel::Games::Merge {

namespace {
using Sdk::RemoteConfig::ConfigManager;
using Sdk::RemoteConfig::ConfigOrigin;

// A game of ours, until the configuration names another. Its picture ships with the game: the address names the
// content's picture, so that without a configuration nothing goes to the network.
constexpr const char* defaultName = "Sky Garden Merge";
constexpr const char* defaultImage = "content:promo_skygarden";
constexpr const char* defaultId = "com.ostrel.skygarden";

std::string origin = "default";
// Whether the record's picture address came from this machine or its network (built in, or named by a document
// from a local address): one named from out there may not lead the download into it.
bool pictureNamedLocally = true;

Engine::WebRequestLimits DefaultPictureDownloadLimits() {
    Engine::WebRequestLimits limits;
    limits.Protocols = "http,https";
    limits.RedirectProtocols = "http,https";
    limits.TimeoutSeconds = 15;
    limits.ConnectTimeoutSeconds = 5;
    limits.MaxBytes = 2u * 1024u * 1024u;
    limits.MaxHeaderBytes = 64u * 1024u;
    limits.MaxRedirects = 3;
    return limits;
}
uint64_t pictureSerial = 0;
Engine::SpriteRef builtInPicture;
}  // namespace

CrossPromotionInfo CrossPromotionController::defaultCrossPromoInfo{defaultName, defaultImage, defaultId};
CrossPromotionInfo* CrossPromotionController::crossPromo = &CrossPromotionController::defaultCrossPromoInfo;
Engine::Ref<CrossPromotionController> CrossPromotionController::_instance;

CrossPromotionController* CrossPromotionController::Instance() {
    if (!_instance) {
        Engine::GameObject* go = Engine::GameObject::Create("CrossPromotionController");
        _instance = go->AddComponent<CrossPromotionController>();
        Engine::GameObject::DontDestroyOnLoad(go);
    }
    return _instance.Get();
}

CrossPromotionInfo& CrossPromotionController::CrossPromo() {
    return *crossPromo;
}

void CrossPromotionController::FetchCrossPromoInfo() {
    if (subscription) ConfigManager::FetchCompleted().Unsubscribe(subscription);
    subscription = ConfigManager::FetchCompleted().Subscribe(
        [this](const Sdk::RemoteConfig::ConfigResponse& response) { ApplyRemoteSettings(response); });
    const userAttributes user;
    const appAttributes app;
    ConfigManager::FetchConfigs(
        nlohmann::json{{"expansionFlag", user.expansionFlag}},
        nlohmann::json{{"level", app.level}, {"score", app.score}, {"appVersion", app.appVersion}});
}

void CrossPromotionController::ApplyRemoteSettings(const Sdk::RemoteConfig::ConfigResponse& configResponse) {
    switch (configResponse.requestOrigin) {
        case ConfigOrigin::Default:
        case ConfigOrigin::Cached:
        case ConfigOrigin::Remote: {
            const std::string text = ConfigManager::AppConfig().GetJson("crossPromo", "{}");
            if (!text.empty()) {
                std::string error;
                const std::string pictureBefore = CrossPromo().imageURL;
                // A refused value leaves the record, and so where it came from, as it was.
                if (CrossPromo().Overwrite(text, error)) {
                    origin = Sdk::RemoteConfig::ToString(configResponse.requestOrigin);
                    if (CrossPromo().imageURL != pictureBefore) pictureNamedLocally = configResponse.fromLocalAddress;
                } else {
                    Engine::Log::Warning("CrossPromotion: the remote crossPromo value is refused (" + error +
                                         "); the record in force stays");
                }
            }
            break;
        }
    }
    StartRoutine(GetTexture());
}

Engine::Routine CrossPromotionController::GetTexture() {
    if (CrossPromo().imageURL == defaultImage) {
        CrossPromo().imageTexture = builtInPicture;
        co_return;
    }
    // The shipped picture belongs to the built-in address: another game's record waits for its own.
    if (CrossPromo().imageTexture == builtInPicture) CrossPromo().imageTexture = nullptr;
    Engine::WebRequestLimits limits = PictureDownloadLimits();
    limits.LocalAllowed = pictureNamedLocally;
    // Named, not temporary: GCC 12 destroys a temporary awaiter holding a shared_ptr twice.
    // Decoded on the download's thread: the largest picture allowed costs a frame and a half to decode.
    auto request = Engine::WebRequest::GetTexture(CrossPromo().imageURL, limits, PictureLimits());
    Engine::WaitForOperation downloaded{request};
    co_await downloaded;
    Engine::SpriteRef picture;
    if (request->Succeeded() && request->GetTexture())
        picture =
            Engine::ImageDecoder::MakeSprite(request->GetTexture(), "crossPromo#" + std::to_string(++pictureSerial));
    else
        Engine::Log::Warning("CrossPromotion: no picture from '" + request->URL() + "': " + request->Error());
    CrossPromo().imageTexture = std::move(picture);
}

void CrossPromotionController::OnDestroy() {
    if (subscription) ConfigManager::FetchCompleted().Unsubscribe(subscription);
    subscription = 0;
}

std::string CrossPromotionController::Origin() {
    return origin;
}

void CrossPromotionController::SetBuiltInPicture(Engine::SpriteRef picture) {
    builtInPicture = std::move(picture);
    // Shipped, not downloaded: a widget enabled before the configuration has answered shows it already.
    if (CrossPromo().imageURL == defaultImage) CrossPromo().imageTexture = builtInPicture;
}

const char* CrossPromotionController::BuiltInPictureAddress() {
    return defaultImage;
}

Engine::WebRequestLimits& CrossPromotionController::PictureDownloadLimits() {
    static Engine::WebRequestLimits limits = DefaultPictureDownloadLimits();
    return limits;
}

Engine::ImageLimits CrossPromotionController::PictureLimits() {
    return {1024, 1024, 1024LL * 1024LL};
}

void CrossPromotionController::ResetForTests() {
    if (_instance) _instance->OnDestroy();
    _instance.Reset();
    defaultCrossPromoInfo = CrossPromotionInfo{defaultName, defaultImage, defaultId};
    crossPromo = &defaultCrossPromoInfo;
    origin = "default";
    pictureNamedLocally = true;
    builtInPicture = nullptr;
    PictureDownloadLimits() = DefaultPictureDownloadLimits();
}

namespace {
const Engine::ProcessState::Entry crossPromotionReset{"cross promotion", Engine::ProcessState::Scope::Session,
                                                      Engine::ProcessState::GameRank,
                                                      &CrossPromotionController::ResetForTests};
}  // namespace

}  // namespace Ostrel::Games::Merge
