#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class AchievementItem;
}

namespace Content {

// A slot of the achievements screen (its template).
Ostrel::Games::Merge::AchievementItem* BuildAchievementItem(Engine::Transform* parent);

}  // namespace Content
