#include "engine/Backends/Sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/SdlRenderer.h"

namespace Engine {

struct OffscreenRenderer::Impl {
    SdlDetail::SurfacePtr surface;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawer;

    ~Impl() {
        drawer.reset();  // its textures go before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
    }
};

OffscreenRenderer::OffscreenRenderer(int w, int h, AssetSource assets, FontFiles fonts)
    : impl(std::make_unique<Impl>()), width(w), height(h) {
    if (w <= 0 || h <= 0) {
        error = "the picture needs a positive size";
        return;
    }
    impl->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!impl->surface) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface.get());
    if (!impl->renderer) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    impl->drawer = std::make_unique<SdlRenderer>(impl->renderer, std::move(assets), std::move(fonts));
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::Valid() const { return impl->drawer != nullptr; }

void OffscreenRenderer::Render(World& world) {
    if (!Valid()) return;
    impl->drawer->Draw(world);
    // The renderer queues its commands; this runs them into the picture.
    SDL_RenderFlush(impl->renderer);
}

uint32_t OffscreenRenderer::Pixel(int x, int y) const {
    const SDL_Surface* s = impl->surface.get();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    return (argb << 8) | (argb >> 24);
}

bool OffscreenRenderer::SavePng(const std::string& file, std::string& message) const {
    if (!impl->surface) {
        message = error;
        return false;
    }
    if (IMG_SavePNG(impl->surface.get(), file.c_str()) != 0) {
        message = "cannot write '" + file + "': " + IMG_GetError();
        return false;
    }
    return true;
}

SdlRenderer& OffscreenRenderer::Drawer() { return *impl->drawer; }

}  // namespace Engine
