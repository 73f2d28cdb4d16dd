#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIOfflineEarnings;
}

namespace Content {

// The popup paying the earnings of the time away.
Ostrel::Games::Merge::UIOfflineEarnings* BuildUIOfflineEarnings(Engine::Transform* parent);

}  // namespace Content
