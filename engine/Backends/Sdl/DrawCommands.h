#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Engine {

// No command of the other frame.
constexpr uint32_t NoCommand = UINT32_MAX;

// One drawing of a frame, recorded so that two frames can be compared before anything is drawn.
struct DrawCommand {
    // Turned: a copy of a rectangle turned about its centre (and mirrored), turned by hand (TurnedPictures):
    // blended straight into the screen's pixels, or into a render target through a turned texture of its own
    // (SDL's rotating copy for a picture whose pixels cannot be read).
    enum class Kind : uint8_t { Fill, Copy, Geometry, Turned } Kind = Kind::Fill;
    bool Exact = false;  // a copy or fill on whole pixels: clipping it changes no pixel it still draws
    SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
    SDL_Color Colour{};
    SDL_Texture* Texture = nullptr;
    uint64_t Serial = 0;  // the texture's identity (a freed texture's address may come back)
    SDL_Rect Src{};
    SDL_Rect Dst{};
    SDL_FRect FDst{};
    uint32_t FirstVertex = 0, VertexCount = 0, FirstIndex = 0, IndexCount = 0;
    double Angle = 0.0;  // turned: degrees clockwise on the screen
    SDL_RendererFlip Flip = SDL_FLIP_NONE;
    // A label's copy with its fade as alpha modulation: run from the label's faded copy where there is one
    // (the same pixels through a faster blit). Not part of what the command is: the texture and colour are.
    const void* FadedLabel = nullptr;
    SDL_Rect Bounds{};
    // Screen pixels this command certainly paints over whatever lay there, whatever was drawn before it
    // (empty for a translucent drawing).
    SDL_Rect Opaque{};
    uint64_t Hash = 0;
};

// A frame's drawing in order, with the vertices and indices its geometry commands point into.
struct DrawRecording {
    std::vector<DrawCommand> Commands;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;

    void Clear() {
        Commands.clear();
        Vertices.clear();
        Indices.clear();
    }
    // Appends the command (its serial set, its vertices already added) with its bounds and hash worked out.
    DrawCommand& Add(const DrawCommand& c);
    // Whether command x of this recording draws exactly what command y of the other draws.
    bool Same(const DrawCommand& x, const DrawRecording& other, const DrawCommand& y) const;
};

// Rectangles of screen pixels, as the damage and the kept layers reckon them.
namespace PixelRects {
inline bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
inline bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
inline bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
inline SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
    const int ax1 = a.x + a.w, bx1 = b.x + b.w, ay1 = a.y + a.h, by1 = b.y + b.h;
    const int x1 = ax1 > bx1 ? ax1 : bx1, y1 = ay1 > by1 ? ay1 : by1;
    return {x0, y0, x1 - x0, y1 - y0};
}
inline int64_t Area(const SDL_Rect& r) {
    return static_cast<int64_t>(r.w) * r.h;
}
}  // namespace PixelRects

}  // namespace Engine
