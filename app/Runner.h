#pragma once

namespace App {

// The executable's body: parses the command line, sets up the platform and runs the game.
int Run(int argc, char** argv);

}  // namespace App
