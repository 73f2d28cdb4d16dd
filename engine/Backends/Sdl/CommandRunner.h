#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Backends/Sdl/DamageFinder.h"
#include "engine/Backends/Sdl/DrawCommands.h"
#include "engine/Backends/Sdl/KeptLayers.h"
#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Backends/Sdl/TextCache.h"
#include "engine/Backends/Sdl/TurnedDrawing.h"

namespace Engine {

// Runs a frame's recorded drawing through SDL: whole, or (incremental) only where it differs from the frame
// before, from a copy of the kept lower layers where that holds more. Keeps the last frame's recording.
class CommandRunner {
public:
    CommandRunner(SDL_Renderer* renderer, TextCache& texts, TurnedDrawing& turned, SdlRenderer::Counters& counters)
        : renderer(renderer), texts(texts), turned(turned), last(counters) {}

    // The frame being recorded.
    DrawRecording& Current() { return current; }
    // Draws the current recording on a screen of width x height, then keeps it as the last frame's.
    void Execute(int width, int height, int64_t frame);

    void SetIncremental(bool on) {
        incremental = on;
        previousValid = false;
    }
    // The next frame is drawn whole.
    void Invalidate() { previousValid = false; }
    // Whether the frame being recorded is the last one drawn, command for command: it would draw the same pixels
    // (never after Invalidate).
    bool SameAsLast() const;
    // Forgets the last frame and the kept layers (their textures are gone).
    void Clear();
    // The surface the renderer draws to, when known.
    void DrawsInto(SDL_Surface* surface) { screen = surface; }

private:
    void Run(const DrawRecording& recording, const DrawCommand& c);
    bool EnsureBase(int w, int h);
    // A faded or scaled copy blended by hand into the screen's pixels, when it is one ScreenCopies takes.
    bool CopiedByHand(SDL_Texture* texture, const DrawCommand& c, SDL_Color colour);
    // Draws commands [0, end) into the rectangle d of the current target, from the last that covers it opaquely
    // on, or from a copy of the base where that holds more (commands [0, fromBase)).
    void DrawRect(const SDL_Rect& d, uint32_t end, uint32_t fromBase);

    SDL_Renderer* renderer;
    TextCache& texts;
    TurnedDrawing& turned;
    SdlRenderer::Counters& last;
    SDL_Surface* screen = nullptr;
    int64_t frame = 0;

    DrawRecording current;
    DrawRecording previous;
    bool incremental = false;
    bool previousValid = false;
    DamageFinder damage;
    KeptLayers layers;
    // The kept layers' pixels: a texture of the screen's size in the target's own pixel format, so every drawing
    // into it takes the same path as into the screen.
    SdlDetail::TexturePtr base;
    int baseWidth = 0;
    int baseHeight = 0;
    bool baseFailed = false;          // no target texture could be made: drawn without one
    std::vector<uint32_t> opaqueAll;  // the commands that paint opaquely in one rectangle, while it is drawn
};

}  // namespace Engine
