#pragma once

#include "game/Definitions/SoundRefs.h"

namespace Content {

// The game's sound clips, from the ones rendered at build time.
Ostrel::Games::Merge::SoundRefs MakeSounds();

}  // namespace Content
