#pragma once

#include "engine/Core/Component.h"

namespace Ostrel::ThirdParties::InApps {

// The developers' in-app purchases scene. The game sells nothing, so there is nothing to exercise here;
// the scene only says so and leads back to the advertising test scene.
class PanelTestInApps : public Engine::Component {
public:
    static constexpr const char* SceneName = "TestInApps";

    void GoToAdsScene();
};

}  // namespace Ostrel::ThirdParties::InApps
