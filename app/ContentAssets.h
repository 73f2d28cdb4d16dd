#pragma once

#include "engine/Backends/Sdl/AssetSource.h"

namespace App {

// The backend's view of the pictures built into the program.
Engine::AssetSource ContentAssets();

}  // namespace App
