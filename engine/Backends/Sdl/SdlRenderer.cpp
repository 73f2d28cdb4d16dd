#include "engine/Backends/Sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/SpriteCache.h"
#include "engine/Backends/Sdl/TextCache.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

namespace Engine {

#ifndef OSTREL_FONT_REGULAR
#define OSTREL_FONT_REGULAR ""
#endif
#ifndef OSTREL_FONT_BOLD
#define OSTREL_FONT_BOLD ""
#endif

FontFiles FontFiles::Default() { return {OSTREL_FONT_REGULAR, OSTREL_FONT_BOLD}; }

namespace {
// Below this a draw would not change a pixel.
constexpr float invisible = 0.5f / 255.0f;
// How often unused textures are looked for.
constexpr int64_t evictEvery = 60;

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

constexpr SDL_Color untinted{255, 255, 255, 255};

float Distance(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// A quadrilateral on the screen (SDL pixels, y down) with its corners in the canvas' order: lower-left,
// upper-left, upper-right, lower-right; the parameters (u, v) run from lower-left (0, 0) to upper-right (1, 1).
struct Quad {
    SDL_FPoint P[4];

    SDL_FPoint At(float u, float v) const {
        return {P[0].x + u * (P[3].x - P[0].x) + v * (P[1].x - P[0].x),
                P[0].y + u * (P[3].y - P[0].y) + v * (P[1].y - P[0].y)};
    }
    Quad Part(float u0, float v0, float u1, float v1) const { return {{At(u0, v0), At(u0, v1), At(u1, v1), At(u1, v0)}}; }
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
};

// The part of a texture drawn, in texture fractions with v growing upward like the quad's.
struct TexturePart {
    float U0 = 0.0f, V0 = 0.0f, U1 = 1.0f, V1 = 1.0f;
};

struct WorldItem {
    int Order;
    uint32_t Sequence;  // hierarchy order, for ties
    Component* Drawable;
    bool Label;
};

SpriteRef LabelSprite(const void* owner, int index) { return static_cast<const TextLabel*>(owner)->SpriteAt(index); }
SpriteRef TextSprite(const void* owner, int index) { return static_cast<const Text*>(owner)->SpriteAt(index); }
}  // namespace

struct SdlRenderer::Impl {
    Impl(SDL_Renderer* r, AssetSource assets, FontFiles fonts)
        : renderer(r), sprites(r, std::move(assets)), texts(r, sprites, std::move(fonts)) {
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    SDL_Renderer* renderer;
    SpriteCache sprites;
    TextCache texts;
    int64_t frame = 0;
    Counters last;

    // Per frame.
    float width = 1.0f;
    float height = 1.0f;
    Vector3 eye{};
    float pixelsPerUnit = 1.0f;
    float canvasScale = 1.0f;
    std::vector<WorldItem> items;
    std::vector<Canvas*> canvases;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    uint32_t sequence = 0;

    void Draw(World& world);
    void Collect(GameObject* go);
    void DrawSprite(const SpriteRenderer& renderer);
    void DrawLabel(const TextLabel& label);
    void DrawCanvas(Canvas& canvas);
    void DrawElement(const GameObject* go, CanvasGroup::State parent);
    void DrawImage(const Image& image, float alpha);
    void DrawText(const Text& text, float alpha);

    SDL_FPoint WorldToScreen(Vector3 p) const {
        return {(p.x - eye.x) * pixelsPerUnit + width * 0.5f, height * 0.5f - (p.y - eye.y) * pixelsPerUnit};
    }
    SDL_FPoint CanvasToScreen(Vector3 p) const { return {p.x * canvasScale, height - p.y * canvasScale}; }

    void Fill(const Quad& quad, SDL_Color colour);
    // A translucent rectangle of one colour on a software renderer, as a copy of a plain texture of exactly its
    // size: SDL's software blend-fill costs several multiplications a channel, its blending copy far less. False
    // when the rectangle is too small to be worth it or no texture could be made.
    bool SolidCopy(const SDL_Rect& r, SDL_Color colour);

    struct Solid {
        int Width;
        int Height;
        uint32_t Rgba;
        SdlDetail::TexturePtr Texture;
        int64_t LastUsed;
    };
    std::vector<Solid> solids;
    bool software = false;
    void Copy(SDL_Texture* texture, int textureWidth, int textureHeight, const Quad& quad, TexturePart part,
              SDL_Color colour);
    void Geometry(SDL_Texture* texture, SDL_Color colour);
    void Radial(SDL_Texture* texture, const Quad& quad, float amount, SDL_Color colour);
};

void SdlRenderer::Impl::Draw(World& world) {
    ++frame;
    last.Sprites = last.Labels = last.Images = last.Texts = last.ScaledCopies = 0;
    last.ModulatedPixels = last.CopiedPixels = 0;
    width = static_cast<float>(std::max(1, Application::ScreenWidth()));
    height = static_cast<float>(std::max(1, Application::ScreenHeight()));

    Camera* camera = Camera::Main();
    if (camera && camera->GetGameObject()->GetWorld() != &world) camera = nullptr;
    const SDL_Color background = camera ? ToSdl(camera->BackgroundColor().WithAlpha(1.0f)) : SDL_Color{0, 0, 0, 255};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(renderer, nullptr);

    items.clear();
    canvases.clear();
    sequence = 0;
    for (const auto& scene : world.Scenes())
        for (GameObject* root : scene->RootObjects()) Collect(root);

    if (camera && camera->OrthographicSize() > 0.0f) {
        eye = camera->GetTransform()->Position();
        pixelsPerUnit = height / (2.0f * camera->OrthographicSize());
        std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
            return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
        });
        for (const WorldItem& item : items) {
            if (item.Label)
                DrawLabel(*static_cast<const TextLabel*>(item.Drawable));
            else
                DrawSprite(*static_cast<const SpriteRenderer*>(item.Drawable));
        }
    }
    // Collected in scene order; canvases draw by their sorting order, ties keeping that order.
    Canvas::SortForDrawing(canvases);
    for (Canvas* canvas : canvases) DrawCanvas(*canvas);

    if (frame % evictEvery == 0) {
        sprites.Evict(frame - EvictAfterFrames);
        texts.Evict(frame - EvictAfterFrames);
        std::erase_if(solids, [this](const Solid& s) { return s.LastUsed < frame - EvictAfterFrames; });
    }
    last.Frames = frame;
}

void SdlRenderer::Impl::Collect(GameObject* go) {
    if (!go->ActiveInHierarchy()) return;
    if (go->GetRectTransform()) {
        // A UI subtree draws with its canvas, after the world; one without a canvas above it draws nowhere.
        if (Canvas* canvas = go->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
        return;
    }
    for (const auto& c : go->Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(c.get()))
            items.push_back({sprite->SortingOrder(), sequence++, sprite, false});
        else if (auto* label = dynamic_cast<TextLabel*>(c.get()))
            items.push_back({label->SortingOrder(), sequence++, label, true});
    }
    for (Transform* child : go->GetTransform()->Children()) Collect(child->GetGameObject());
}

void SdlRenderer::Impl::DrawSprite(const SpriteRenderer& spriteRenderer) {
    const SpriteRef& sprite = spriteRenderer.GetSprite();
    const Color colour = spriteRenderer.GetColor();
    if (!sprite || colour.a < invisible) return;
    const Vector2 size = sprite->WorldSize();
    const float x0 = -sprite->Pivot.x * size.x;
    const float y0 = -sprite->Pivot.y * size.y;
    const float x1 = x0 + size.x;
    const float y1 = y0 + size.y;
    const Transform::Matrix m = spriteRenderer.GetTransform()->LocalToWorldMatrix();
    const Quad quad{{WorldToScreen(m.MultiplyPoint({x0, y0, 0.0f})), WorldToScreen(m.MultiplyPoint({x0, y1, 0.0f})),
                     WorldToScreen(m.MultiplyPoint({x1, y1, 0.0f})), WorldToScreen(m.MultiplyPoint({x1, y0, 0.0f}))}};
    if (quad.OutsideOf(width, height)) return;
    // The raster follows the sprite's own size, not its projection, so that a turn about x (the roulette) or z
    // reuses one raster throughout.
    const float across = std::hypot(m.m[0][0], m.m[1][0], m.m[2][0]) * size.x * pixelsPerUnit;
    const float up = std::hypot(m.m[0][1], m.m[1][1], m.m[2][1]) * size.y * pixelsPerUnit;
    if (across < 0.25f || up < 0.25f) return;
    ++last.Sprites;
    const SDL_Color tint = ToSdl(colour);
    const SpriteCache::Raster raster = sprites.Get(*sprite, across, up, frame, tint);
    if (!raster.Texture) {
        Fill(quad, ToSdl(SpriteCache::Placeholder(*sprite) * colour));
        return;
    }
    Copy(raster.Texture, raster.Width, raster.Height, quad, {}, raster.Tinted ? untinted : tint);
}

void SdlRenderer::Impl::DrawLabel(const TextLabel& label) {
    const Color colour = label.GetColor();
    const float alpha = colour.a * label.Alpha();
    if (alpha < invisible || label.Text().empty()) return;
    TextCache::Request request;
    request.Owner = &label;
    request.Revision = label.Revision();
    request.Text = &label.Text();
    request.BaseSize = label.FontSize();
    request.PixelsPerUnit = pixelsPerUnit;
    request.BaseColor = colour;
    request.SpriteAt = LabelSprite;
    const TextCache::Block block = texts.Get(request, frame);
    if (!block.Texture) return;
    const float w = static_cast<float>(block.Width) / pixelsPerUnit;
    const float h = static_cast<float>(block.Height) / pixelsPerUnit;
    const Transform::Matrix m = label.GetTransform()->LocalToWorldMatrix();
    const Quad quad{{WorldToScreen(m.MultiplyPoint({-w / 2, -h / 2, 0.0f})), WorldToScreen(m.MultiplyPoint({-w / 2, h / 2, 0.0f})),
                     WorldToScreen(m.MultiplyPoint({w / 2, h / 2, 0.0f})), WorldToScreen(m.MultiplyPoint({w / 2, -h / 2, 0.0f}))}};
    if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) return;
    ++last.Labels;
    Copy(block.Texture, block.Width, block.Height, quad, {}, SDL_Color{255, 255, 255, Channel(alpha)});
}

void SdlRenderer::Impl::DrawCanvas(Canvas& canvas) {
    // The window may have changed size since the canvas last laid itself out.
    canvas.RefreshRoot();
    canvasScale = canvas.ScaleFactor();
    // A canvas is normally a root; one placed under groups starts from theirs.
    const Transform* parent = canvas.GetGameObject()->GetTransform()->Parent();
    DrawElement(canvas.GetGameObject(), parent ? CanvasGroup::Effective(parent->GetGameObject()) : CanvasGroup::State{});
}

void SdlRenderer::Impl::DrawElement(const GameObject* go, CanvasGroup::State parent) {
    if (!go->ActiveInHierarchy()) return;
    const CanvasGroup::State state = CanvasGroup::Combine(go, parent);
    if (go->GetRectTransform() && state.Alpha >= invisible) {
        for (const auto& c : go->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(c.get()))
                DrawImage(*image, state.Alpha);
            else if (const auto* text = dynamic_cast<const Text*>(c.get()))
                DrawText(*text, state.Alpha);
        }
    }
    // Children still draw under an invisible parent group: one of theirs may ignore the parents.
    for (const Transform* child : go->GetTransform()->Children()) DrawElement(child->GetGameObject(), state);
}

void SdlRenderer::Impl::DrawImage(const Image& image, float alpha) {
    Color colour = image.GetColor();
    colour.a *= alpha;
    if (colour.a < invisible) return;
    const Image::FillMethod method = image.GetFillMethod();
    const float amount = method == Image::FillMethod::None ? 1.0f : image.FillAmount();
    if (amount <= 0.0f) return;
    Vector3 corners[4];
    image.GetGameObject()->GetRectTransform()->WorldCorners(corners);
    Quad quad{{CanvasToScreen(corners[0]), CanvasToScreen(corners[1]), CanvasToScreen(corners[2]), CanvasToScreen(corners[3])}};
    if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) return;

    const SpriteRef& sprite = image.GetSprite();
    if (sprite && image.PreserveAspect() && sprite->Size.x > 0.0f && sprite->Size.y > 0.0f) {
        const float rectAspect = quad.Width() / quad.Height();
        const float spriteAspect = sprite->Size.x / sprite->Size.y;
        if (rectAspect > spriteAspect) {
            const float f = spriteAspect / rectAspect;
            quad = quad.Part(0.5f - f / 2, 0.0f, 0.5f + f / 2, 1.0f);
        } else {
            const float f = rectAspect / spriteAspect;
            quad = quad.Part(0.0f, 0.5f - f / 2, 1.0f, 0.5f + f / 2);
        }
    }
    ++last.Images;

    SDL_Texture* texture = nullptr;
    int tw = 0;
    int th = 0;
    SDL_Color tint = ToSdl(colour);
    if (sprite) {
        // Rasterised at the whole rectangle's size, so that a fill in progress keeps its raster.
        // A radial fill draws through geometry, which modulates anyway: no tinted raster for it.
        const bool radial = amount < 1.0f && method != Image::FillMethod::Horizontal && method != Image::FillMethod::Vertical;
        const SpriteCache::Raster raster =
            sprites.Get(*sprite, quad.Width(), quad.Height(), frame, radial ? untinted : tint);
        texture = raster.Texture;
        tw = raster.Width;
        th = raster.Height;
        if (!texture) tint = ToSdl(SpriteCache::Placeholder(*sprite) * colour);
        if (raster.Tinted) tint = untinted;
    }
    auto draw = [&](const Quad& q, TexturePart part) {
        if (texture)
            Copy(texture, tw, th, q, part, tint);
        else
            Fill(q, tint);
    };
    if (amount >= 1.0f) {
        draw(quad, {});
    } else if (method == Image::FillMethod::Horizontal) {
        draw(quad.Part(0.0f, 0.0f, amount, 1.0f), {0.0f, 0.0f, amount, 1.0f});
    } else if (method == Image::FillMethod::Vertical) {
        draw(quad.Part(0.0f, 0.0f, 1.0f, amount), {0.0f, 0.0f, 1.0f, amount});
    } else {
        Radial(texture, quad, amount, tint);
    }
}

void SdlRenderer::Impl::DrawText(const Text& text, float alpha) {
    const Color colour = text.GetColor();
    const float a = colour.a * alpha;
    if (a < invisible || text.GetText().empty()) return;
    const RectTransform* rect = text.GetGameObject()->GetRectTransform();
    const Rect local = rect->LocalRectInSelf();
    TextCache::Request request;
    request.Owner = &text;
    request.Revision = text.Revision();
    request.Text = &text.GetText();
    request.BaseSize = text.FontSize();
    request.PixelsPerUnit = canvasScale;
    request.BaseColor = colour;
    request.WrapWidth = local.width * canvasScale;
    request.Alignment = text.GetAlignment() == Text::Alignment::Left
                            ? TextCache::Align::Left
                            : (text.GetAlignment() == Text::Alignment::Right ? TextCache::Align::Right : TextCache::Align::Center);
    request.SpriteAt = TextSprite;
    const TextCache::Block block = texts.Get(request, frame);
    if (!block.Texture) return;
    const float w = static_cast<float>(block.Width) / canvasScale;
    const float h = static_cast<float>(block.Height) / canvasScale;
    float x = local.x + (local.width - w) * 0.5f;
    if (request.Alignment == TextCache::Align::Left) x = local.x;
    if (request.Alignment == TextCache::Align::Right) x = local.XMax() - w;
    const float y = local.y + (local.height - h) * 0.5f;
    const Transform::Matrix m = rect->LocalToWorldMatrix();
    const Quad quad{{CanvasToScreen(m.MultiplyPoint({x, y, 0.0f})), CanvasToScreen(m.MultiplyPoint({x, y + h, 0.0f})),
                     CanvasToScreen(m.MultiplyPoint({x + w, y + h, 0.0f})), CanvasToScreen(m.MultiplyPoint({x + w, y, 0.0f}))}};
    if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) return;
    ++last.Texts;
    Copy(block.Texture, block.Width, block.Height, quad, {}, SDL_Color{255, 255, 255, Channel(a)});
}

bool SdlRenderer::Impl::SolidCopy(const SDL_Rect& r, SDL_Color colour) {
    constexpr int smallest = 64 * 64;
    if (!software || r.w <= 0 || r.h <= 0 || r.w * r.h < smallest) return false;
    const uint32_t rgba = (uint32_t{colour.r} << 24) | (uint32_t{colour.g} << 16) | (uint32_t{colour.b} << 8) | colour.a;
    Solid* found = nullptr;
    for (Solid& s : solids)
        if (s.Width == r.w && s.Height == r.h && s.Rgba == rgba) found = &s;
    if (!found) {
        SdlDetail::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface) return false;
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
        SdlDetail::TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
        if (!texture) return false;
        SDL_SetTextureBlendMode(texture.get(), colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        solids.push_back(Solid{r.w, r.h, rgba, std::move(texture), frame});
        found = &solids.back();
    }
    found->LastUsed = frame;
    SDL_RenderCopy(renderer, found->Texture.get(), nullptr, &r);
    return true;
}

void SdlRenderer::Impl::Fill(const Quad& quad, SDL_Color colour) {
    if (quad.Upright()) {
        const SDL_Rect exact{static_cast<int>(std::lround(quad.P[1].x)), static_cast<int>(std::lround(quad.P[1].y)),
                             static_cast<int>(std::lround(quad.P[3].x - quad.P[1].x)),
                             static_cast<int>(std::lround(quad.P[3].y - quad.P[1].y))};
        if (colour.a < 255 && SolidCopy(exact, colour)) return;
        SDL_SetRenderDrawBlendMode(renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        const SDL_FRect r{quad.P[1].x, quad.P[1].y, quad.P[3].x - quad.P[1].x, quad.P[3].y - quad.P[1].y};
        SDL_RenderFillRectF(renderer, &r);
        return;
    }
    vertices.clear();
    indices = {0, 1, 2, 0, 2, 3};
    for (const SDL_FPoint& p : quad.P) vertices.push_back({p, colour, {0.0f, 0.0f}});
    Geometry(nullptr, colour);
}

void SdlRenderer::Impl::Copy(SDL_Texture* texture, int tw, int th, const Quad& quad, TexturePart part, SDL_Color colour) {
    if (quad.Upright()) {
        SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(texture, colour.a);
        const SDL_Rect src{static_cast<int>(std::lround(part.U0 * static_cast<float>(tw))),
                           static_cast<int>(std::lround((1.0f - part.V1) * static_cast<float>(th))),
                           static_cast<int>(std::lround((part.U1 - part.U0) * static_cast<float>(tw))),
                           static_cast<int>(std::lround((part.V1 - part.V0) * static_cast<float>(th)))};
        if (src.w <= 0 || src.h <= 0) return;
        const float dw = quad.P[3].x - quad.P[1].x;
        const float dh = quad.P[3].y - quad.P[1].y;
        // A picture rasterised for its size goes down pixel for pixel: crisp, and the software renderer's fastest copy.
        const int64_t pixels = static_cast<int64_t>(std::lround(dw)) * std::lround(dh);
        last.CopiedPixels += pixels;
        if (colour.r != 255 || colour.g != 255 || colour.b != 255 || colour.a != 255) last.ModulatedPixels += pixels;
        if (std::lround(dw) == src.w && std::lround(dh) == src.h) {
            const SDL_Rect dst{static_cast<int>(std::lround(quad.P[1].x)), static_cast<int>(std::lround(quad.P[1].y)), src.w,
                               src.h};
            SDL_RenderCopy(renderer, texture, &src, &dst);
        } else {
            ++last.ScaledCopies;
            const SDL_FRect dst{quad.P[1].x, quad.P[1].y, dw, dh};
            SDL_RenderCopyF(renderer, texture, &src, &dst);
        }
        return;
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    vertices.clear();
    indices = {0, 1, 2, 0, 2, 3};
    const SDL_FPoint uv[4] = {{part.U0, 1.0f - part.V0}, {part.U0, 1.0f - part.V1}, {part.U1, 1.0f - part.V1}, {part.U1, 1.0f - part.V0}};
    for (int i = 0; i < 4; ++i) vertices.push_back({quad.P[i], colour, uv[i]});
    Geometry(texture, colour);
}

void SdlRenderer::Impl::Geometry(SDL_Texture* texture, SDL_Color colour) {
    if (!texture) SDL_SetRenderDrawBlendMode(renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::Impl::Radial(SDL_Texture* texture, const Quad& quad, float amount, SDL_Color colour) {
    // A pie from twelve o'clock, clockwise, in the rectangle's own (u, v) square, as the original engine fills.
    constexpr float pi = std::numbers::pi_v<float>;
    const float end = amount * 2.0f * pi;
    auto boundary = [](float angle) {
        const float dx = std::sin(angle);
        const float dy = std::cos(angle);
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return SDL_FPoint{0.5f + dx * t, 0.5f + dy * t};
    };
    std::vector<SDL_FPoint> rim{boundary(0.0f)};
    for (float corner = pi / 4; corner < end; corner += pi / 2) rim.push_back(boundary(corner));
    rim.push_back(boundary(end));

    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    vertices.clear();
    indices.clear();
    auto vertex = [&](SDL_FPoint uv) { vertices.push_back({quad.At(uv.x, uv.y), colour, {uv.x, 1.0f - uv.y}}); };
    vertex({0.5f, 0.5f});
    for (const SDL_FPoint& p : rim) vertex(p);
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    Geometry(texture, colour);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, AssetSource assets, FontFiles fonts)
    : impl(std::make_unique<Impl>(renderer, std::move(assets), std::move(fonts))) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Draw(World& world) { impl->Draw(world); }

void SdlRenderer::ClearCaches() {
    impl->solids.clear();
    impl->sprites.Clear();
    impl->texts.Clear();
}

SdlRenderer::Counters SdlRenderer::Stats() const {
    Counters c = impl->last;
    c.Rasters = impl->sprites.RasterCount();
    c.Layouts = impl->texts.LayoutCount();
    c.CachedRasters = impl->sprites.CachedRasters();
    c.CachedTexts = impl->texts.CachedBlocks();
    return c;
}

}  // namespace Engine
