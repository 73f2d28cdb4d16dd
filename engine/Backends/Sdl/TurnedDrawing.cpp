#include "engine/Backends/Sdl/TurnedDrawing.h"

#include <cmath>
#include <numbers>

#include "engine/Backends/Sdl/ScreenCopies.h"

namespace Engine {

std::optional<TurnedDrawing::Placement> TurnedDrawing::Place(const Quad& quad) {
    const float ux = quad.P[3].x - quad.P[0].x, uy = quad.P[3].y - quad.P[0].y;  // along the bottom edge
    const float vx = quad.P[1].x - quad.P[0].x, vy = quad.P[1].y - quad.P[0].y;  // up the left edge
    const float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
    if (w < 1.0f || h < 1.0f || std::fabs(ux * vx + uy * vy) > 1e-3f * w * h) return std::nullopt;
    Placement p;
    const float cx = (quad.P[0].x + quad.P[2].x) * 0.5f, cy = (quad.P[0].y + quad.P[2].y) * 0.5f;
    p.Dst = {cx - w * 0.5f, cy - h * 0.5f, w, h};
    p.Angle = std::atan2(static_cast<double>(uy), static_cast<double>(ux)) * 180.0 / std::numbers::pi;
    // Unmirrored, "up" is the bottom edge turned a quarter anticlockwise on the screen.
    if (ux * vy - uy * vx > 0.0f) p.Flip = SDL_FLIP_VERTICAL;
    return p;
}

void TurnedDrawing::CutTurnedToInk(DrawCommand& c, int64_t frame) {
    if (const auto inked = pictures.InkedBounds(TurnOf(c), frame)) {
        SDL_Rect cut{};
        c.Bounds = SDL_IntersectRect(&c.Bounds, &*inked, &cut) ? cut : SDL_Rect{c.Bounds.x, c.Bounds.y, 0, 0};
    }
}

void TurnedDrawing::Run(const DrawCommand& c, SDL_Surface* screen, int64_t frame) {
    if (IntoScreen(c, screen, frame)) return;
    if (const auto placed = pictures.Get(TurnOf(c), frame)) {
        if (placed->Texture) {
            SDL_SetTextureColorMod(placed->Texture, c.Colour.r, c.Colour.g, c.Colour.b);
            SDL_SetTextureAlphaMod(placed->Texture, c.Colour.a);
            SDL_RenderCopy(renderer, placed->Texture, &placed->Src, &placed->Dst);
        }
        return;
    }
    SDL_SetTextureColorMod(c.Texture, c.Colour.r, c.Colour.g, c.Colour.b);
    SDL_SetTextureAlphaMod(c.Texture, c.Colour.a);
    if (software) {
        // Within its bounds, which its ink may have cut (a picture whose turned texture could not be made).
        SDL_Rect clip{};
        const bool clipped = SDL_RenderIsClipEnabled(renderer);
        if (clipped) SDL_RenderGetClipRect(renderer, &clip);
        SDL_Rect within = c.Bounds;
        if (clipped && !SDL_IntersectRect(&clip, &c.Bounds, &within)) return;
        SDL_RenderSetClipRect(renderer, &within);
        SDL_RenderCopyExF(renderer, c.Texture, &c.Src, &c.FDst, c.Angle, nullptr, c.Flip);
        SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        return;
    }
    SDL_RenderCopyExF(renderer, c.Texture, &c.Src, &c.FDst, c.Angle, nullptr, c.Flip);
}

bool TurnedDrawing::IntoScreen(const DrawCommand& c, SDL_Surface* screen, int64_t frame) {
    // A render target's pixels cannot be reached: the kept layers take the turned texture's copy, which gives
    // the same pixels.
    if (!software || SDL_GetRenderTarget(renderer)) return false;
    const auto into = ScreenCopies::Find(renderer, screen);
    if (!into) return false;
    if (into->Empty) return true;
    return pictures.BlendInto(into->Surface, into->Clip, into->Origin, TurnOf(c), c.Colour, frame);
}

}  // namespace Engine
