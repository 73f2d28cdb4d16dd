#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIRateUsPopup;
}

namespace Content {

// The rate-us popup.
Ostrel::Games::Merge::UIRateUsPopup* BuildUIRateUsPopup(Engine::Transform* parent);

}  // namespace Content
