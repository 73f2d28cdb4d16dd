#pragma once

#include "engine/Core/Transform.h"
#include "engine/Math/Vector2.h"

namespace Ostrel::Games::Merge {
class CrossPromotionWidget;
}

namespace Content {

// The cross-promotion card (object "CrossPromotionWidget"), 820 x 300 canvas units: the picture on the left, the
// name and the button to the store on the right. Placed on a screen at a position from an anchor of its parent.
Ostrel::Games::Merge::CrossPromotionWidget* BuildCrossPromotionWidget(Engine::Transform* parent, Engine::Vector2 anchor,
                                                                      Engine::Vector2 position);

}  // namespace Content
