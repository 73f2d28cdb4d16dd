#include "engine/Backends/Sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/Backends/Sdl/CommandRunner.h"
#include "engine/Backends/Sdl/DrawPrimitives.h"
#include "engine/Backends/Sdl/SceneWalk.h"
#include "engine/Backends/Sdl/SpriteCache.h"
#include "engine/Backends/Sdl/TextCache.h"
#include "engine/Backends/Sdl/TextureBudget.h"
#include "engine/Backends/Sdl/TurnedDrawing.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/Camera.h"

namespace Engine {

#ifndef OSTREL_FONT_REGULAR
#define OSTREL_FONT_REGULAR ""
#endif
#ifndef OSTREL_FONT_BOLD
#define OSTREL_FONT_BOLD ""
#endif

FontFiles FontFiles::Default() {
    return {OSTREL_FONT_REGULAR, OSTREL_FONT_BOLD};
}

namespace {
// How often unused textures are looked for.
constexpr int64_t evictEvery = 60;
// How often the hidden screens are looked over for pictures to make ahead.
constexpr int64_t warmEvery = 60;

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

// The frame's drawing is recorded by the scene walk through the drawing primitives, then run by the command
// runner: whole, or (incremental) only where it differs from the frame before. The caches and the texture
// budget over all of them are kept here.
struct SdlRenderer::Impl {
    Impl(SDL_Renderer* r, AssetSource assets, FontFiles fonts)
        : software(IsSoftware(r)),
          sprites(r, std::move(assets)),
          texts(r, sprites, std::move(fonts)),
          turned(r, software),
          runner(r, texts, turned, last),
          draw(r, software, turned, runner.Current(), last),
          walk(sprites, texts, draw, last) {}

    bool software;
    Counters last;
    SpriteCache sprites;
    TextCache texts;
    TurnedDrawing turned;  // the software renderer's turned copies
    CommandRunner runner;
    DrawPrimitives draw;
    SceneWalk walk;
    int64_t frame = 0;

    size_t keptTextureBytes = KeptTextureBytes;
    std::vector<TextureBudget::Use> uses;  // kept between frames: no allocation once it has grown

    void Draw(World& world);
    // A frame in two steps: its drawing recorded, then run; Finish keeps the caches within their budget after a
    // frame drawn or found the same as the last one.
    void Record(World& world);
    void WalkOnce(World& world);
    void Finish();
    int width = 1;
    int height = 1;
    // Of the textures last drawn before frame `before` (all of them by default).
    size_t CachedBytes(int64_t before = INT64_MAX) const;
    // Drops the least recently drawn textures of every cache beyond the budget.
    void KeepWithinBudget();
    // Drops what was not drawn since frame `before`; with keepWarmed, not the pictures made ahead.
    void Evict(int64_t before, bool keepWarmed = false);
    bool warming = false;
};

void SdlRenderer::Impl::Draw(World& world) {
    Record(world);
    runner.Execute(width, height, frame);
    Finish();
}

void SdlRenderer::Impl::Record(World& world) {
    ++frame;
    width = std::max(1, Application::ScreenWidth());
    height = std::max(1, Application::ScreenHeight());
    draw.SetFrame(frame);
    // The pictures the frame lacks are made together, then the frame is walked again with them; a frame that
    // lacks none is walked once.
    sprites.SetGathering(true);
    WalkOnce(world);
    if (sprites.RasteriseGathered(frame) > 0) WalkOnce(world);
}

void SdlRenderer::Impl::WalkOnce(World& world) {
    last.Sprites = last.Labels = last.Images = last.Texts = last.ScaledCopies = 0;
    last.ModulatedPixels = last.CopiedPixels = 0;
    runner.Current().Clear();
    walk.Walk(world, static_cast<float>(width), static_cast<float>(height), frame);
    if (warming) {
        sprites.TakeWarmed(frame);
        if (frame % warmEvery == 1) walk.WarmHidden();
    }
}

void SdlRenderer::Impl::Finish() {
    // Only textures this frame did not use go, so the last frame's commands name none of them (and a texture
    // made again later has a new serial).
    if (frame % evictEvery == 0) Evict(frame - EvictAfterFrames, true);
    // After the frame, as above: what goes is what this frame did not draw.
    if (CachedBytes(frame) > keptTextureBytes) KeepWithinBudget();
    last.Frames = frame;
}

void SdlRenderer::Impl::Evict(int64_t before, bool keepWarmed) {
    sprites.Evict(before, keepWarmed);
    texts.Evict(before);
    turned.Pictures().Evict(before);
    draw.EvictSolids(before);
}

size_t SdlRenderer::Impl::CachedBytes(int64_t before) const {
    return sprites.Bytes(before) + texts.Bytes(before) + turned.Pictures().Bytes(before) + draw.SolidBytes(before);
}

void SdlRenderer::Impl::KeepWithinBudget() {
    uses.clear();
    sprites.Uses(uses);
    texts.Uses(uses);
    turned.Pictures().Uses(uses);
    draw.SolidUses(uses);
    Evict(TextureBudget::OldestKept(uses, keptTextureBytes, frame));
}

Color SdlRenderer::Backdrop(const World& world) {
    const Camera* camera = Camera::Main();
    if (!camera || camera->GetGameObject()->GetWorld() != &world) return Color::Black();
    return camera->BackgroundColor().WithAlpha(1.0f);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, AssetSource assets, FontFiles fonts)
    : impl(std::make_unique<Impl>(renderer, std::move(assets), std::move(fonts))) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Draw(World& world) {
    impl->Draw(world);
}

bool SdlRenderer::Prepare(World& world) {
    impl->Record(world);
    if (!impl->runner.SameAsLast()) return true;
    impl->Finish();
    return false;
}

void SdlRenderer::DrawPrepared() {
    impl->runner.Execute(impl->width, impl->height, impl->frame);
    impl->Finish();
}

void SdlRenderer::DrawsInto(SDL_Surface* surface) {
    impl->runner.DrawsInto(surface);
}

void SdlRenderer::SetScaleWhileChanging(bool on) {
    impl->sprites.SetScaleWhileChanging(on);
}

void SdlRenderer::SetWarming(bool on) {
    impl->warming = on;
}

void SdlRenderer::FinishWarming() {
    impl->sprites.FinishWarming();
}

void SdlRenderer::SetIncremental(bool on) {
    impl->runner.SetIncremental(on);
}

void SdlRenderer::Invalidate() {
    impl->runner.Invalidate();
}

void SdlRenderer::ClearCaches() {
    impl->runner.Clear();
    impl->draw.ClearSolids();
    impl->sprites.Clear();
    impl->texts.Clear();
    impl->turned.Pictures().Clear();
}

SdlRenderer::Counters SdlRenderer::Stats() const {
    Counters c = impl->last;
    c.Rasters = impl->sprites.RasterCount();
    c.WarmedRasters = impl->sprites.WarmedCount();
    c.Layouts = impl->texts.LayoutCount();
    c.TurnedPixels = impl->turned.Pictures().PixelCount();
    c.CachedRasters = impl->sprites.CachedRasters();
    c.CachedTexts = impl->texts.CachedBlocks();
    c.CachedBytes = impl->CachedBytes();
    return c;
}

void SdlRenderer::SetKeptTextureBytes(size_t bytes) {
    impl->keptTextureBytes = bytes;
}

SdlRenderer::TextSize SdlRenderer::DrawnTextSize(const Text& label) const {
    const TextCache::Block block = impl->texts.Peek(&label);
    return {block.Width, block.Height};
}

}  // namespace Engine
