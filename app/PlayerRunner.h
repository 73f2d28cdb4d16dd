#pragma once

namespace App {

struct Options;

// The player: the game in a window with sound, real time and the mouse or touch, until the window is closed
// (or, with a frame budget, until that many frames ran). Returns the exit code.
int RunPlayer(const Options& options);

}  // namespace App
