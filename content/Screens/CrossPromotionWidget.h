#pragma once

#include "engine/Core/Transform.h"
#include "engine/Math/Vector2.h"

namespace Ostrel::Games::Merge {
class CrossPromotionWidget;
}

namespace Content {

// The cross-promotion card (object "CrossPromotionWidget"), 600 x 460 canvas units, placed on a screen at a
// position from an anchor of its parent.
Ostrel::Games::Merge::CrossPromotionWidget* BuildCrossPromotionWidget(Engine::Transform* parent, Engine::Vector2 anchor,
                                                                      Engine::Vector2 position);

}  // namespace Content
