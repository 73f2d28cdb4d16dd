#pragma once

namespace Content {

// The developers' game-services scene "TestGameServices".
void BuildTestGameServicesScene();

}  // namespace Content
