#pragma once

#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "engine/Platform/WebRequest.h"
#include "engine/Render/ImageDecoder.h"
#include "game/ThirdParties/CrossPromotionInfo.h"
#include "sdk/RemoteConfig/ConfigManager.h"

namespace Ostrel::Games::Merge {

// Fetches which game of ours to promote from the remote configuration ("crossPromo") and downloads its picture.
// Lives on "CrossPromotionController", which survives scene loads; its record is process-wide.
class CrossPromotionController : public Engine::Component {
public:
    // Sent with every fetch, at their default values.
    struct userAttributes {
        bool expansionFlag = false;
    };
    struct appAttributes {
        int level = 0;
        int score = 0;
        std::string appVersion;
    };

    // The one controller, made on first use.
    static CrossPromotionController* Instance();
    // The record in force: at start the very default record itself, changed in place by the remote value.
    static CrossPromotionInfo& CrossPromo();

    // Subscribes to the configuration service and asks it for the configuration.
    void FetchCrossPromoInfo();
    // The service's completion: takes the "crossPromo" value, then downloads the picture.
    void ApplyRemoteSettings(const Sdk::RemoteConfig::ConfigResponse& configResponse);
    // Downloads CrossPromo().imageURL into CrossPromo().imageTexture.
    Engine::Routine GetTexture();

    void OnDestroy() override;

    // The picture of the built-in record, from the content; GetTexture takes it for the address
    // BuiltInPictureAddress() instead of downloading.
    static void SetBuiltInPicture(Engine::SpriteRef picture);
    static const char* BuiltInPictureAddress();

    // Where the record in force came from: the origin of the last configuration whose value was taken ("default"
    // before any; a refused value leaves it).
    static std::string Origin();

    // How far a promotion picture may go, as it comes from outside (tests shorten the time limit).
    static Engine::WebRequestLimits& PictureDownloadLimits();
    static Engine::ImageLimits PictureLimits();

    // Back to the default record and no controller, as in a new process.
    static void ResetForTests();

private:
    static CrossPromotionInfo defaultCrossPromoInfo;
    static CrossPromotionInfo* crossPromo;
    static Engine::Ref<CrossPromotionController> _instance;
    Engine::Event<const Sdk::RemoteConfig::ConfigResponse&>::Token subscription = 0;
};

}  // namespace Ostrel::Games::Merge
