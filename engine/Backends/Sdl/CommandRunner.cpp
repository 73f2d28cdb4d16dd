/*
 * Replays a recorded frame through SDL and keeps the recording to compare the next one with. In
 * incremental mode Execute first finds the damaged rectangles, then brings the base texture of
 * lower layers up to date, and last redraws each damaged rectangle of the screen, starting from
 * the base where that saves work. DrawRect serves both targets and leaves out what later opaque
 * drawing hides; Run turns one command into SDL calls. The base must be current before the screen
 * is drawn, because the screen's rectangles are copied from it.
 */
#include "engine/Backends/Sdl/CommandRunner.h"

#include <algorithm>

#include "engine/Backends/Sdl/ScreenCopies.h"

namespace Engine {

using namespace PixelRects;

void CommandRunner::Clear() {
    previousValid = false;
    base.reset();
    layers.Forget();
    previous.Clear();
}

bool CommandRunner::SameAsLast() const {
    // The equal count also keeps the index into the previous commands within range.
    if (!previousValid || current.Commands.size() != previous.Commands.size()) return false;
    for (size_t i = 0; i < current.Commands.size(); ++i)
        if (!current.Same(current.Commands[i], previous, previous.Commands[i])) return false;
    return true;
}

void CommandRunner::Execute(int width, int height, int64_t f) {
    frame = f;
    const SDL_Rect screenRect{0, 0, width, height};
    const auto n = static_cast<uint32_t>(current.Commands.size());
    last.BasePixels = 0;
    last.BaseCopies = 0;
    if (!incremental) {
        last.DamagedPixels = Area(screenRect);
        for (const DrawCommand& c : current.Commands) Run(current, c);
    } else {
        // Without a valid last frame there is nothing to match, so the whole screen counts as
        // damaged, and FindBase is told not to use the match lists.
        const bool compared = previousValid;
        if (compared)
            damage.Find(current, previous, screenRect);
        else
            damage.Damage().assign(1, screenRect);
        layers.Follow(damage, compared, n);
        // The best split moves slowly (a popup opens, the board fills): a look every few frames finds it.
        if (compared && frame % 4 == 0) layers.Choose(current, previous, damage, screenRect);
        // Without a base texture the split is given up, and the frame is drawn from its commands
        // alone.
        if (layers.Split() > 0 && !EnsureBase(width, height)) layers.Drop();
        // Read only now, since the calls above may have changed the split.
        const uint32_t split = layers.Split();
        if (split > 0)
            damage.FindBase(current, previous, split, layers.Count(), compared && layers.Valid(), screenRect);
        if (split > 0 && !damage.BaseDamage().empty()) {
            SDL_SetRenderTarget(renderer, base.get());
            for (const SDL_Rect& b : damage.BaseDamage()) {
                last.BasePixels += Area(b);
                // A fromBase of 0 keeps DrawRect from copying the base into itself.
                DrawRect(b, split, 0);
            }
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
        }
        layers.Kept();
        last.DamagedPixels = 0;
        for (const SDL_Rect& d : damage.Damage()) {
            last.DamagedPixels += Area(d);
            DrawRect(d, n, split);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    // Holding the last frame's commands keeps their textures' serials meaningful only while the textures live;
    // a texture dropped since gets a new serial when made again, so nothing stale can match.
    std::swap(current, previous);
    previousValid = true;
}

void CommandRunner::DrawRect(const SDL_Rect& d, uint32_t end, uint32_t fromBase) {
    SDL_RenderSetClipRect(renderer, &d);
    // Drawn from the last opaque cover of the whole rectangle on (or from the base, when that holds more);
    // below it, only what no later opaque drawing hides within the rectangle.
    uint32_t first = 0;
    // Searches backwards for the latest full cover; when none exists, first stays 0 and drawing
    // starts at the bottom.
    for (uint32_t i = end; i-- > 0;) {
        const SDL_Rect& o = current.Commands[i].Opaque;
        if (o.w > 0 && Contains(o, d)) {
            first = i;
            break;
        }
    }
    // The base stands for commands [0, fromBase). With fromBase 6 and a cover at 3, the base is
    // copied and drawing goes on at 6; with a cover at 8, drawing starts at 8 and the copy is
    // skipped.
    if (fromBase > first) {
        ++last.BaseCopies;
        SDL_RenderCopy(renderer, base.get(), &d, &d);
        first = fromBase;
    }
    // Collected before anything is drawn, because hiding depends on later commands, and in
    // ascending order, which the search in HiddenBy needs.
    opaqueAll.clear();
    for (uint32_t i = first; i < end; ++i) {
        const DrawCommand& c = current.Commands[i];
        if (c.Opaque.w > 0 && Overlap(c.Opaque, d)) opaqueAll.push_back(i);
    }
    for (uint32_t i = first; i < end; ++i) {
        const DrawCommand& c = current.Commands[i];
        SDL_Rect part{};
        if (!SDL_IntersectRect(&c.Bounds, &d, &part)) continue;
        // Only the part inside d has to be covered, so a large drawing can be skipped here and
        // still be drawn in another rectangle.
        if (DamageFinder::Hidden(opaqueAll, i, part, current)) continue;
        Run(current, c);
    }
}

bool CommandRunner::EnsureBase(int w, int h) {
    // A failure is remembered, so creating the texture is not tried again every frame.
    if (baseFailed) return false;
    if (base && baseWidth == w && baseHeight == h) return true;
    base.reset();
    // The kept layers describe pixels of the texture just released, so they must not be compared
    // with a new one.
    layers.Forget();
    // The window's own format: a drawing into the base then takes the very path it takes into the window.
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_ARGB8888};
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    base.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!base) {
        baseFailed = true;
        return false;
    }
    // Copying the base must replace the rectangle's old pixels, not blend over them.
    SDL_SetTextureBlendMode(base.get(), SDL_BLENDMODE_NONE);
    baseWidth = w;
    baseHeight = h;
    return true;
}

void CommandRunner::Run(const DrawRecording& recording, const DrawCommand& c) {
    switch (c.Kind) {
        case DrawCommand::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, c.Blend);
            SDL_SetRenderDrawColor(renderer, c.Colour.r, c.Colour.g, c.Colour.b, c.Colour.a);
            SDL_RenderFillRectF(renderer, &c.FDst);
            break;
        case DrawCommand::Kind::Copy: {
            // Made on first use in the frame, so a fading label under an opaque popup costs nothing.
            SDL_Texture* faded = c.FadedLabel ? texts.Faded(c.FadedLabel, c.Colour.a) : nullptr;
            SDL_Texture* texture = faded ? faded : c.Texture;
            // A faded texture was requested with this alpha, so it is copied at 255; applying the
            // alpha again would fade it twice. Without one, the plain texture gets the alpha here.
            const SDL_Color colour{c.Colour.r, c.Colour.g, c.Colour.b, faded ? Uint8{255} : c.Colour.a};
            SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
            SDL_SetTextureAlphaMod(texture, colour.a);
            if (CopiedByHand(texture, c, colour)) break;
            if (c.Exact)
                SDL_RenderCopy(renderer, texture, &c.Src, &c.Dst);
            else
                SDL_RenderCopyF(renderer, texture, &c.Src, &c.FDst);
            break;
        }
        case DrawCommand::Kind::Turned:
            turned.Run(c, screen, frame);
            break;
        case DrawCommand::Kind::Geometry:
            if (c.Texture) {
                // Colour and alpha mods stay set on a texture, so a tint left by an earlier copy
                // is cleared first.
                SDL_SetTextureColorMod(c.Texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.Texture, 255);
            } else {
                SDL_SetRenderDrawBlendMode(renderer, c.Blend);
            }
            // The vertex pointer starts at the command's own first vertex, so its indices count
            // from there and not from the start of the recording.
            SDL_RenderGeometry(renderer, c.Texture, recording.Vertices.data() + c.FirstVertex,
                               static_cast<int>(c.VertexCount), recording.Indices.data() + c.FirstIndex,
                               static_cast<int>(c.IndexCount));
            break;
    }
}

bool CommandRunner::CopiedByHand(SDL_Texture* texture, const DrawCommand& c, SDL_Color colour) {
    // The bitwise and is 255 only when all three channels are 255, so one test detects a tint in
    // any of them.
    const bool modulated = (colour.r & colour.g & colour.b) != 255 || colour.a != 255;
    if (!turned.Software() || (!modulated && c.Exact && !ScreenCopies::TakesPlainCopies)) return false;
    float sx = 1.0f, sy = 1.0f;
    // The blend is given the command's rectangles as they stand, so a renderer scale other than 1
    // leaves the copy to SDL.
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (sx != 1.0f || sy != 1.0f) return false;
    const auto into = ScreenCopies::Find(renderer, screen);
    // False, from a missing target or a refused blend, makes Run fall back to SDL's own copy.
    return into &&
           ScreenCopies::BlendInto(*into, texture, c.Src, c.Exact ? c.Dst : ScreenCopies::Placed(c.FDst), colour);
}

}  // namespace Engine
