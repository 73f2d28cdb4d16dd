#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIDebug;
}

namespace Content {

// The on-screen debug log.
Ostrel::Games::Merge::UIDebug* BuildUIDebug(Engine::Transform* parent);

}  // namespace Content
