#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UILoadingAd;
}

namespace Content {

// The overlay that covers the screen while an ad loads.
Ostrel::Games::Merge::UILoadingAd* BuildUILoadingAd(Engine::Transform* parent);

}  // namespace Content
