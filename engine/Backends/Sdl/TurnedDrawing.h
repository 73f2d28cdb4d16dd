#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "engine/Backends/Sdl/DrawCommands.h"
#include "engine/Backends/Sdl/Quad.h"
#include "engine/Backends/Sdl/TurnedPictures.h"

namespace Engine {

// The routing of turned pictures on the software renderer: a turned (or mirrored) but unskewed rectangle becomes
// one Turned command, which is blended by hand straight into the screen's pixels when the renderer draws to
// them, copied from a turned texture of its own into a render target, or left to SDL's rotating copy for a
// picture whose pixels cannot be read.
class TurnedDrawing {
public:
    TurnedDrawing(SDL_Renderer* renderer, bool software) : renderer(renderer), software(software), pictures(renderer) {}

    // Where a quad stands as a turned rectangle: its unturned rectangle about the same centre, the turn in
    // degrees clockwise on the screen, and whether it is mirrored. None for a skewed quad or one under a pixel.
    struct Placement {
        SDL_FRect Dst{};
        double Angle = 0.0;
        SDL_RendererFlip Flip = SDL_FLIP_NONE;
    };
    static std::optional<Placement> Place(const Quad& quad);

    // Cuts the command's bounds to the circle its ink reaches: a picture turned by hand inks no more.
    void CutToInk(DrawCommand& c, int64_t frame) {
        if (c.Kind == DrawCommand::Kind::Turned && software) CutTurnedToInk(c, frame);
    }
    // Draws a Turned command into the current target (`screen`: the surface the renderer draws to, if known).
    void Run(const DrawCommand& c, SDL_Surface* screen, int64_t frame);

    bool Software() const { return software; }
    TurnedPictures& Pictures() { return pictures; }
    const TurnedPictures& Pictures() const { return pictures; }

private:
    static TurnedPictures::Turn TurnOf(const DrawCommand& c) {
        return {c.Texture, c.Serial, c.Src, c.FDst, c.Angle, c.Flip};
    }
    void CutTurnedToInk(DrawCommand& c, int64_t frame);
    // Blended by hand straight into the screen's pixels, when the renderer draws to them.
    bool IntoScreen(const DrawCommand& c, SDL_Surface* screen, int64_t frame);

    SDL_Renderer* renderer;
    bool software;
    TurnedPictures pictures;
};

}  // namespace Engine
