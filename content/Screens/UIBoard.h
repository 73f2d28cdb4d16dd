#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIBoard;
}

namespace Content {

// The HUD: balance, production, level, the box, shop, achievements, settings, boost and remove buttons, the hand hint.
Ostrel::Games::Merge::UIBoard* BuildUIBoard(Engine::Transform* parent);

}  // namespace Content
