#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIAchievements;
}

namespace Content {

// The achievements screen.
Ostrel::Games::Merge::UIAchievements* BuildUIAchievements(Engine::Transform* parent);

}  // namespace Content
