#pragma once

#include "game/Definitions/SoundRefs.h"

namespace Content {

// The game's sound clips, made in memory.
Ostrel::Games::Merge::SoundRefs MakeSounds();

}  // namespace Content
