#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {

// A quadrilateral on the screen (SDL pixels, y down) with its corners in the canvas' order: lower-left,
// upper-left, upper-right, lower-right; the parameters (u, v) run from lower-left (0, 0) to upper-right (1, 1).
struct Quad {
    SDL_FPoint P[4];

    SDL_FPoint At(float u, float v) const {
        return {P[0].x + u * (P[3].x - P[0].x) + v * (P[1].x - P[0].x),
                P[0].y + u * (P[3].y - P[0].y) + v * (P[1].y - P[0].y)};
    }
    Quad Part(float u0, float v0, float u1, float v1) const {
        return {{At(u0, v0), At(u0, v1), At(u1, v1), At(u1, v0)}};
    }
    float Width() const { return Distance(P[0], P[3]); }
    float Height() const { return Distance(P[0], P[1]); }
    // Upright and unmirrored: drawable as a plain rectangle copy.
    bool Upright() const {
        return Near(P[0].x, P[1].x) && Near(P[2].x, P[3].x) && Near(P[0].y, P[3].y) && Near(P[1].y, P[2].y) &&
               P[0].x < P[3].x && P[1].y < P[0].y;
    }
    bool OutsideOf(float width, float height) const {
        float x0 = P[0].x, x1 = P[0].x, y0 = P[0].y, y1 = P[0].y;
        for (const SDL_FPoint& p : P) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        return x1 < 0.0f || y1 < 0.0f || x0 > width || y0 > height;
    }

private:
    static float Distance(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
    static bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
};

// The part of a texture drawn, in texture fractions with v growing upward like the quad's.
struct TexturePart {
    float U0 = 0.0f, V0 = 0.0f, U1 = 1.0f, V1 = 1.0f;

    // The part in texels of a texture of tw x th (y down).
    SDL_Rect In(int tw, int th) const {
        const auto w = static_cast<float>(tw), h = static_cast<float>(th);
        return {static_cast<int>(std::lround(U0 * w)), static_cast<int>(std::lround((1.0f - V1) * h)),
                static_cast<int>(std::lround((U1 - U0) * w)), static_cast<int>(std::lround((V1 - V0) * h))};
    }
};

}  // namespace Engine
