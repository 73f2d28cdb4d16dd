#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIShop;
}

namespace Content {

// The shop screen.
Ostrel::Games::Merge::UIShop* BuildUIShop(Engine::Transform* parent);

}  // namespace Content
