#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UISurpriseBox;
}

namespace Content {

// The surprise box's roulette and its upgrade offer.
Ostrel::Games::Merge::UISurpriseBox* BuildUISurpriseBox(Engine::Transform* parent);

}  // namespace Content
