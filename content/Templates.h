#pragma once

#include "game/Definitions/SpriteRefs.h"
#include "game/Definitions/TemplateRefs.h"

namespace Content {

// The object templates: tile, box, piece and the two floating texts.
Ostrel::Games::Merge::TemplateRefs MakeTemplates(const Ostrel::Games::Merge::SpriteRefs& sprites);

}  // namespace Content
