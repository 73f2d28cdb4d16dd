/*
 * Blends a texture straight into the pixels of the software renderer's target, for the kinds of
 * copy it can match. Find flushes the renderer and describes the target with its clip; BlendInto
 * then checks the copy, cuts it to the clip, locks the texture through Lock and mixes it row by
 * row with SoftwareBlend. False from BlendInto means that no pixel was touched and the copy is
 * still to be made another way.
 */
#include "engine/Backends/Sdl/ScreenCopies.h"

#include <algorithm>

#include "engine/Backends/Sdl/SoftwareBlend.h"

namespace Engine {

namespace {
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
}  // namespace

// With a render target set, drawing goes to a texture and not to the screen, so there is no screen
// to give.
std::optional<ScreenCopies::Screen> ScreenCopies::Find(SDL_Renderer* renderer, SDL_Surface* screen) {
    if (SDL_GetRenderTarget(renderer)) return std::nullopt;
    // Queued commands must reach the pixels first; run later, they would cover what is blended
    // here directly.
    SDL_RenderFlush(renderer);
    SDL_Surface* target = screen;
    if (!target) {
        SDL_Window* window = SDL_RenderGetWindow(renderer);
        target = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!target) return std::nullopt;
    // Where the software renderer clips: the clip rectangle within the viewport, or the viewport.
    Screen s;
    s.Surface = target;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    s.Origin = {viewport.x, viewport.y};
    s.Clip = viewport;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect r{};
        SDL_RenderGetClipRect(renderer, &r);
        // SDL gives the clip rectangle relative to the viewport. With the viewport at (100, 50), a
        // clip at (10, 10) lies at (110, 60) on the target.
        r.x += viewport.x;
        r.y += viewport.y;
        s.Empty = !SDL_IntersectRect(&viewport, &r, &s.Clip);
    }
    return s;
}

// On success the texture stays locked and the caller must unlock it. The whole texture is locked,
// so Texels points at texel (0, 0) and src still has to be added. The pitch is turned from bytes
// into texels: 1024 becomes 256.
std::optional<ScreenCopies::Pixels> ScreenCopies::Lock(SDL_Texture* texture, const SDL_Rect& src) {
    uint32_t format = 0;
    int access = 0, tw = 0, th = 0;
    if (!texture || SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING || src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 ||
        src.x + src.w > tw || src.y + src.h > th)
        return std::nullopt;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return std::nullopt;
    return Pixels{static_cast<const uint32_t*>(pixels), pitch / static_cast<int>(sizeof(uint32_t))};
}

// True also covers a copy that is clipped away entirely: it is done, with nothing to draw.
bool ScreenCopies::BlendInto(const Screen& screen, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                             SDL_Color mod) {
    SDL_Surface* target = screen.Surface;
    if (!target || !target->format || target->format->BytesPerPixel != 4 ||
        (target->format->format != SDL_PIXELFORMAT_ARGB8888 && target->format->format != SDL_PIXELFORMAT_RGB888) ||
        dst.w <= 0 || dst.h <= 0)
        return false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_GetTextureBlendMode(texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND) return false;
    // The bitwise and of the three channels is 255 only when each of them is 255.
    const bool modulated = (mod.r & mod.g & mod.b) != 255 || mod.a != 255;
    const bool scaled = src.w != dst.w || src.h != dst.h;
    if (!modulated && !scaled && !TakesPlainCopies) return false;
    if (screen.Empty) return true;
    const SDL_Rect placed{dst.x + screen.Origin.x, dst.y + screen.Origin.y, dst.w, dst.h};
    const SDL_Rect bounds{0, 0, target->w, target->h};
    if (scaled) {
        SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
        if (SDL_GetTextureScaleMode(texture, &scaleMode) != 0 || scaleMode != SDL_ScaleModeNearest) return false;
        // A scaled copy that is cut takes its texels from where it is cut: SDL's to keep.
        if (!Contains(screen.Clip, placed) || !Contains(bounds, placed)) return false;
    }
    // The clip and the surface both limit the copy, so no write can fall outside the target's
    // memory.
    SDL_Rect within{}, region{};
    if (!SDL_IntersectRect(&placed, &screen.Clip, &within) || !SDL_IntersectRect(&within, &bounds, &region))
        return true;
    const auto pixels = Lock(texture, src);
    if (!pixels) return false;
    const bool locked = SDL_MUSTLOCK(target);
    // From here on each way out has to release the texture as well.
    if (locked && SDL_LockSurface(target) != 0) {
        SDL_UnlockTexture(texture);
        return false;
    }
    // A scaled copy is SDL's generated blit, modulating or not: the modulating sums with the modulation at 255.
    const SoftwareBlend mix{
        modulated || scaled, target->format->format == SDL_PIXELFORMAT_ARGB8888, mod.r, mod.g, mod.b, mod.a};
    const int pitch = target->pitch / static_cast<int>(sizeof(uint32_t));
    uint32_t* const out = static_cast<uint32_t*>(target->pixels);
    const auto texelRow = [&](int v) { return pixels->Texels + static_cast<ptrdiff_t>(v) * pixels->PitchPixels; };
    if (!scaled) {
        // Texels to skip where the copy is cut at the left or top: placed at x = -5 and cut at 0,
        // each row starts 5 texels in.
        const int dx = region.x - placed.x, dy = region.y - placed.y;
        for (int y = 0; y < region.h; ++y)
            mix.Run(texelRow(src.y + dy + y) + src.x + dx,
                    out + static_cast<ptrdiff_t>(region.y + y) * pitch + region.x, region.w);
    } else {
        // SDL's nearest texel: 16.16 steps of the source's size over the target's, from half a step in.
        const int64_t stepX = (static_cast<int64_t>(src.w) << 16) / dst.w;
        // From 4 texels to 8 pixels the step is 32768, half a texel. Starting at 16384, pixels 0
        // and 1 take texel 0, pixel 2 takes texel 1 and pixel 7 takes texel 3, so the last read
        // stays inside the source. No cut needs adding, as scaled copies lie wholly inside the
        // clip.
        const int64_t stepY = (static_cast<int64_t>(src.h) << 16) / dst.h;
        constexpr int piece = 256;
        uint32_t run[piece];
        for (int y = 0; y < region.h; ++y) {
            const uint32_t* from = texelRow(src.y + static_cast<int>((stepY / 2 + stepY * y) >> 16)) + src.x;
            uint32_t* row = out + static_cast<ptrdiff_t>(region.y + y) * pitch + region.x;
            // Texels are picked into a small buffer, because the mix reads a continuous run. A row
            // of 600 goes in pieces of 256, 256 and 88, and each piece works out its position from
            // x anew.
            for (int x = 0; x < region.w; x += piece) {
                const int n = std::min(piece, region.w - x);
                int64_t u = stepX / 2 + stepX * x;
                for (int i = 0; i < n; ++i, u += stepX) run[i] = from[u >> 16];
                mix.Run(run, row + x, n);
            }
        }
    }
    if (locked) SDL_UnlockSurface(target);
    SDL_UnlockTexture(texture);
    return true;
}

}  // namespace Engine
