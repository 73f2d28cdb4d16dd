#pragma once

namespace Content {

// The game's scene: the game controller, camera, board, world hand, and the canvas with the HUD and popups.
void BuildMainScene();

}  // namespace Content
