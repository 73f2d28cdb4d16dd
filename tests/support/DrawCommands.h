#pragma once

#include "engine/Backends/Sdl/DrawCommands.h"

namespace TestSupport {

// A fill command on whole pixels, as the renderer records one; an opaque one paints all of its rectangle.
inline Engine::DrawCommand FillCommand(SDL_Rect at, SDL_Color colour, bool opaque = false) {
    Engine::DrawCommand c;
    c.Kind = Engine::DrawCommand::Kind::Fill;
    c.Colour = colour;
    c.Blend = colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.FDst = {float(at.x), float(at.y), float(at.w), float(at.h)};
    if (opaque) c.Opaque = at;
    return c;
}

}  // namespace TestSupport
