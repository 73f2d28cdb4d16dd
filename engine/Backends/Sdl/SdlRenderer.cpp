#include "engine/Backends/Sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/SpriteCache.h"
#include "engine/Backends/Sdl/TextCache.h"
#include "engine/Backends/Sdl/TextureBudget.h"
#include "engine/Backends/Sdl/TurnedPictures.h"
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
// No command of the other frame.
constexpr uint32_t noMatch = UINT32_MAX;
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

    // The part in texels of a texture of tw x th (y down).
    SDL_Rect In(int tw, int th) const {
        return {static_cast<int>(std::lround(U0 * static_cast<float>(tw))), static_cast<int>(std::lround((1.0f - V1) * static_cast<float>(th))),
                static_cast<int>(std::lround((U1 - U0) * static_cast<float>(tw))),
                static_cast<int>(std::lround((V1 - V0) * static_cast<float>(th)))};
    }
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
        : renderer(r), sprites(r, std::move(assets)), texts(r, sprites, std::move(fonts)), turned(r) {
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    SDL_Renderer* renderer;
    SpriteCache sprites;
    TextCache texts;
    TurnedPictures turned;  // the software renderer's turned copies
    SDL_Surface* screen = nullptr;  // what a software renderer made on a surface draws to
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
    void RecordFrame(World& world);
    // Eviction and the texture budget, after a frame drawn or found the same as the last one.
    void Finish();
    // Whether this frame's recording is the last drawn one's, command for command: it would draw the same pixels.
    bool SameAsLast() const;
    void Collect(GameObject* go);
    void DrawSprite(const SpriteRenderer& renderer);
    void DrawLabel(const TextLabel& label);
    void DrawCanvas(Canvas& canvas);
    // Where an element stands, worked out on the way down the tree: each element composes its own place with
    // its parent's once, instead of walking up to the canvas for every picture and text.
    struct Place {
        Transform::Matrix World{};
        const RectTransform* Rect = nullptr;  // null under a plain transform
        Vector2 Size{};                       // the rectangle's resolved size
        // The rectangle in its own space (about its pivot).
        Engine::Rect Local() const {
            const Vector2 pivot = Rect->Pivot();
            return {-pivot.x * Size.x, -pivot.y * Size.y, Size.x, Size.y};
        }
    };
    void DrawElement(const GameObject* go, CanvasGroup::State parent, const Place* parentPlace);
    void DrawImage(const Image& image, float alpha, const Place& place);
    void DrawText(const Text& text, float alpha, const Place& place);

    SDL_FPoint WorldToScreen(Vector3 p) const {
        return {(p.x - eye.x) * pixelsPerUnit + width * 0.5f, height * 0.5f - (p.y - eye.y) * pixelsPerUnit};
    }
    SDL_FPoint CanvasToScreen(Vector3 p) const { return {p.x * canvasScale, height - p.y * canvasScale}; }

    void Fill(const Quad& quad, SDL_Color colour);
    void CopyInk(const void* owner, const TextCache::Block& block, const Quad& quad, SDL_Color colour);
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

    size_t keptTextureBytes = KeptTextureBytes;
    std::vector<TextureBudget::Use> uses;  // kept between frames: no allocation once it has grown
    // Of the textures last drawn before frame `before` (all of them by default).
    size_t CachedBytes(int64_t before = INT64_MAX) const;
    // Drops the least recently drawn textures of every cache beyond the budget.
    void KeepWithinBudget();

    // The frame's drawing, recorded, then run: whole, or (incremental) only where it differs from the frame before.
    struct Command {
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
    struct Recording {
        std::vector<Command> Commands;
        std::vector<SDL_Vertex> Vertices;
        std::vector<int> Indices;
        void Clear() {
            Commands.clear();
            Vertices.clear();
            Indices.clear();
        }
    };
    Recording current;
    Recording previous;
    bool incremental = false;
    bool previousValid = false;
    std::vector<SDL_Rect> damage;
    std::vector<uint8_t> matched;
    // The last frame's commands by hash (then drawing order), and per group how far matching has got.
    std::vector<std::pair<uint64_t, uint32_t>> previousByHash;
    std::vector<uint32_t> hashCursor;
    std::vector<SDL_FPoint> rim;

    void Record(Command command);
    void Run(const Recording& recording, const Command& command);
    bool Equal(const Recording& a, const Command& x, const Recording& b, const Command& y) const;
    // Where this frame differs from the last one, as a few rectangles (the whole screen where that is simpler);
    // false when there is no last frame to compare with.
    bool FindDamage();
    void Execute();
    void Copy(SDL_Texture* texture, int textureWidth, int textureHeight, const Quad& quad, TexturePart part,
              SDL_Color colour, SDL_Rect opaqueInTexture = {});
    // Whether a later command of the recording (after index `after`) paints all of r over: r then shows nothing
    // of what is drawn up to `after`.
    bool Hidden(const std::vector<uint32_t>& opaque, uint32_t after, const SDL_Rect& r, const Recording& recording) const {
        return HiddenBy(opaque, after, r, recording) != noMatch;
    }
    // The first such command, or noMatch.
    uint32_t HiddenBy(const std::vector<uint32_t>& opaque, uint32_t after, const SDL_Rect& r, const Recording& recording) const;
    std::vector<uint32_t> currentMatch;     // per command of this frame: the equal one of the last frame, or none
    std::vector<uint32_t> opaqueMatched;    // commands of this frame that paint opaquely and were matched
    std::vector<uint32_t> opaquePrevious;   // their partners in the last frame
    std::vector<uint32_t> opaqueAll;        // every command of this frame that paints opaquely
    std::vector<SDL_Rect> covers;           // the opaque parts of one damage rectangle, while it is drawn

    // The lower layers kept composed: the first `baseCount` commands of the last frame, drawn into `base` (a
    // texture of the screen's size in the target's own pixel format, so every drawing into it takes the same
    // path as into the screen). A change above them is redrawn from a copy of the base instead of every layer
    // under it: the floating texts over the board's tiles and pieces cost their own drawing and a copy.
    SdlDetail::TexturePtr base;
    int baseWidth = 0;
    int baseHeight = 0;
    bool baseFailed = false;   // no target texture could be made: drawn without one
    bool baseValid = false;    // its pixels are the first baseCount commands of the last frame everywhere
    uint32_t baseCount = 0;
    uint32_t split = 0;        // this frame's: commands [0, split) come from the base
    std::vector<SDL_Rect> baseDamage;
    std::vector<uint32_t> previousMatch;  // per command of the last frame: its equal in this frame, or none
    std::vector<double> splitGain;        // per possible split: the pixel work it saves this frame
    struct VisibleChange {
        SDL_Rect Bounds;
        uint32_t At;
    };
    std::vector<VisibleChange> visibleChanges;  // this frame's, those over the same pixels as one
    std::vector<uint32_t> opaqueBase;     // matched opaque commands below the split, for the base's own hiding
    std::vector<uint32_t> opaqueBasePrevious;

    static void AddDamage(std::vector<SDL_Rect>& rects, SDL_Rect r);
    // Cuts the rectangles to the screen; the whole screen where they cover more than half of it or are many.
    static void ClipDamage(std::vector<SDL_Rect>& rects, const SDL_Rect& screen);
    // Adds the whole bounds of every drawing in [0, end) that is scaled or turned and that a rectangle cuts.
    void DrawCutWhole(std::vector<SDL_Rect>& rects, uint32_t end, const std::vector<uint32_t>& opaque);
    // Moves the split to where it saves the most drawing, going by this frame's changes.
    void ChooseSplit();
    // Where the base must be redrawn: where the first `split` commands differ from the base's (all of it when
    // there is nothing to compare with).
    void FindBaseDamage(bool compared);
    bool EnsureBase();
    // Draws commands [0, end) into the rectangle d of the current target, from the last that covers it opaquely
    // on, or from a copy of the base where that holds more (commands [0, fromBase)).
    void DrawRect(const SDL_Rect& d, uint32_t end, uint32_t fromBase);
    void Geometry(SDL_Texture* texture, SDL_Color colour);
    bool TurnedCopy(SDL_Texture* texture, int tw, int th, const Quad& quad, TexturePart part, SDL_Color colour);
    // A turned copy blended by hand straight into the screen's pixels, when the renderer draws to them.
    bool TurnedIntoScreen(const Command& c);
    static TurnedPictures::Turn TurnOf(const Command& c) { return {c.Texture, c.Serial, c.Src, c.FDst, c.Angle, c.Flip}; }
    void Radial(SDL_Texture* texture, const Quad& quad, float amount, SDL_Color colour);
};

void SdlRenderer::Impl::Draw(World& world) {
    RecordFrame(world);
    Execute();
    Finish();
}

bool SdlRenderer::Impl::SameAsLast() const {
    if (!previousValid || current.Commands.size() != previous.Commands.size()) return false;
    for (size_t i = 0; i < current.Commands.size(); ++i)
        if (!Equal(current, current.Commands[i], previous, previous.Commands[i])) return false;
    return true;
}

void SdlRenderer::Impl::RecordFrame(World& world) {
    ++frame;
    last.Sprites = last.Labels = last.Images = last.Texts = last.ScaledCopies = 0;
    last.ModulatedPixels = last.CopiedPixels = 0;
    width = static_cast<float>(std::max(1, Application::ScreenWidth()));
    height = static_cast<float>(std::max(1, Application::ScreenHeight()));

    Camera* camera = Camera::Main();
    if (camera && camera->GetGameObject()->GetWorld() != &world) camera = nullptr;
    const SDL_Color background = camera ? ToSdl(camera->BackgroundColor().WithAlpha(1.0f)) : SDL_Color{0, 0, 0, 255};
    current.Clear();
    {
        Command clear;
        clear.Kind = Command::Kind::Fill;
        clear.Colour = background;
        clear.FDst = {0.0f, 0.0f, width, height};
        clear.Opaque = {0, 0, static_cast<int>(width), static_cast<int>(height)};
        Record(clear);
    }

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
}

void SdlRenderer::Impl::Finish() {
    if (frame % evictEvery == 0) {
        // Only textures this frame did not use go, so the last frame's commands name none of them (and a texture
        // made again later has a new serial).
        sprites.Evict(frame - EvictAfterFrames);
        texts.Evict(frame - EvictAfterFrames);
        turned.Evict(frame - EvictAfterFrames);
        std::erase_if(solids, [this](const Solid& s) { return s.LastUsed < frame - EvictAfterFrames; });
    }
    // After the frame, as above: what goes is what this frame did not draw.
    if (CachedBytes(frame) > keptTextureBytes) KeepWithinBudget();
    last.Frames = frame;
}

size_t SdlRenderer::Impl::CachedBytes(int64_t before) const {
    size_t bytes = sprites.Bytes(before) + texts.Bytes(before) + turned.Bytes(before);
    for (const Solid& s : solids)
        if (s.LastUsed < before) bytes += TextureBudget::BytesOf(s.Width, s.Height);
    return bytes;
}

void SdlRenderer::Impl::KeepWithinBudget() {
    uses.clear();
    sprites.Uses(uses);
    texts.Uses(uses);
    turned.Uses(uses);
    for (const Solid& s : solids) uses.push_back({s.LastUsed, TextureBudget::BytesOf(s.Width, s.Height)});
    const int64_t oldestKept = TextureBudget::OldestKept(uses, keptTextureBytes, frame);
    sprites.Evict(oldestKept);
    texts.Evict(oldestKept);
    turned.Evict(oldestKept);
    std::erase_if(solids, [oldestKept](const Solid& s) { return s.LastUsed < oldestKept; });
}

void SdlRenderer::Impl::Collect(GameObject* go) {
    if (!go->ActiveInHierarchy()) return;
    if (go->GetRectTransform()) {
        // A UI subtree draws with its canvas, after the world; one without a canvas above it draws nowhere.
        if (Canvas* canvas = go->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
        return;
    }
    // Components say their kind when made: no cast per component per frame.
    if (go->ComponentKinds() & (Component::SpriteRendererKind | Component::TextLabelKind)) {
        for (const auto& c : go->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (c->Kinds() & Component::SpriteRendererKind) {
                auto* sprite = static_cast<SpriteRenderer*>(c.get());
                items.push_back({sprite->SortingOrder(), sequence++, sprite, false});
            } else if (c->Kinds() & Component::TextLabelKind) {
                auto* label = static_cast<TextLabel*>(c.get());
                items.push_back({label->SortingOrder(), sequence++, label, true});
            }
        }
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
    Copy(raster.Texture, raster.Width, raster.Height, quad, {}, raster.Tinted ? untinted : tint, raster.Opaque);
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
    CopyInk(&label, block, quad, SDL_Color{255, 255, 255, Channel(alpha)});
}

void SdlRenderer::Impl::DrawCanvas(Canvas& canvas) {
    // The window may have changed size since the canvas last laid itself out.
    canvas.RefreshRoot();
    canvasScale = canvas.ScaleFactor();
    // A canvas is normally a root; one placed under groups starts from theirs.
    const Transform* parent = canvas.GetGameObject()->GetTransform()->Parent();
    DrawElement(canvas.GetGameObject(), parent ? CanvasGroup::Effective(parent->GetGameObject()) : CanvasGroup::State{},
                nullptr);
}

void SdlRenderer::Impl::DrawElement(const GameObject* go, CanvasGroup::State parent, const Place* parentPlace) {
    if (!go->ActiveInHierarchy()) return;
    const CanvasGroup::State state = CanvasGroup::Combine(go, parent);
    const Transform* transform = go->GetTransform();
    const RectTransform* rect = go->GetRectTransform();
    Place place;
    place.Rect = rect;
    if (!parentPlace) {
        place.World = transform->LocalToWorldMatrix();
        if (rect) place.Size = rect->ResolvedSize();
    } else {
        const Vector3 at = rect ? rect->LocalPositionWithin(parentPlace->Rect, parentPlace->Size) : transform->LocalPosition();
        place.World = Transform::Compose(parentPlace->World, transform->LocalMatrixAt(at));
        if (rect) place.Size = rect->ResolvedSizeWithin(parentPlace->Rect, parentPlace->Size);
    }
    if (go->GetRectTransform() && state.Alpha >= invisible && (go->ComponentKinds() & (Component::ImageKind | Component::TextKind))) {
        for (const auto& c : go->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (c->Kinds() & Component::ImageKind)
                DrawImage(*static_cast<const Image*>(c.get()), state.Alpha, place);
            else if (c->Kinds() & Component::TextKind)
                DrawText(*static_cast<const Text*>(c.get()), state.Alpha, place);
        }
    }
    // Children still draw under an invisible parent group: one of theirs may ignore the parents.
    for (const Transform* child : transform->Children()) DrawElement(child->GetGameObject(), state, &place);
}

void SdlRenderer::Impl::DrawImage(const Image& image, float alpha, const Place& place) {
    Color colour = image.GetColor();
    colour.a *= alpha;
    if (colour.a < invisible) return;
    const Image::FillMethod method = image.GetFillMethod();
    const float amount = method == Image::FillMethod::None ? 1.0f : image.FillAmount();
    if (amount <= 0.0f) return;
    const Rect r = place.Local();
    const Transform::Matrix& m = place.World;
    Quad quad{{CanvasToScreen(m.MultiplyPoint({r.XMin(), r.YMin(), 0.0f})), CanvasToScreen(m.MultiplyPoint({r.XMin(), r.YMax(), 0.0f})),
               CanvasToScreen(m.MultiplyPoint({r.XMax(), r.YMax(), 0.0f})), CanvasToScreen(m.MultiplyPoint({r.XMax(), r.YMin(), 0.0f}))}};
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
    SDL_Rect opaque{};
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
        opaque = raster.Opaque;
        if (!texture) tint = ToSdl(SpriteCache::Placeholder(*sprite) * colour);
        if (raster.Tinted) tint = untinted;
    }
    auto draw = [&](const Quad& q, TexturePart part) {
        if (texture)
            Copy(texture, tw, th, q, part, tint, opaque);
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

void SdlRenderer::Impl::DrawText(const Text& text, float alpha, const Place& place) {
    const Color colour = text.GetColor();
    const float a = colour.a * alpha;
    if (a < invisible || text.GetText().empty()) return;
    const Rect local = place.Local();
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
    if (text.FitsToBox()) {
        request.MinSize = text.FitMinFontSize();
        request.BoxHeight = local.height * canvasScale;
    }
    const TextCache::Block block = texts.Get(request, frame);
    if (!block.Texture) return;
    const float w = static_cast<float>(block.Width) / canvasScale;
    const float h = static_cast<float>(block.Height) / canvasScale;
    float x = local.x + (local.width - w) * 0.5f;
    if (request.Alignment == TextCache::Align::Left) x = local.x;
    if (request.Alignment == TextCache::Align::Right) x = local.XMax() - w;
    const float y = local.y + (local.height - h) * 0.5f;
    const Transform::Matrix& m = place.World;
    const Quad quad{{CanvasToScreen(m.MultiplyPoint({x, y, 0.0f})), CanvasToScreen(m.MultiplyPoint({x, y + h, 0.0f})),
                     CanvasToScreen(m.MultiplyPoint({x + w, y + h, 0.0f})), CanvasToScreen(m.MultiplyPoint({x + w, y, 0.0f}))}};
    if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) return;
    ++last.Texts;
    CopyInk(&text, block, quad, SDL_Color{255, 255, 255, Channel(a)});
}

void SdlRenderer::Impl::CopyInk(const void* owner, const TextCache::Block& block, const Quad& quad, SDL_Color colour) {
    // The quad is the whole block's; the texture holds its inked part.
    const float w = static_cast<float>(block.Width), h = static_cast<float>(block.Height);
    const Quad ink = quad.Part(static_cast<float>(block.InkX) / w, 1.0f - static_cast<float>(block.InkY + block.InkHeight) / h,
                               static_cast<float>(block.InkX + block.InkWidth) / w, 1.0f - static_cast<float>(block.InkY) / h);
    const size_t before = current.Commands.size();
    Copy(block.Texture, block.InkWidth, block.InkHeight, ink, {}, colour);
    if (software && colour.a < 255 && current.Commands.size() > before) current.Commands.back().FadedLabel = owner;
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
        SdlDetail::GiveSerial(texture.get());
        SDL_SetTextureBlendMode(texture.get(), colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        solids.push_back(Solid{r.w, r.h, rgba, std::move(texture), frame});
        found = &solids.back();
    }
    found->LastUsed = frame;
    Command c;
    c.Kind = Command::Kind::Copy;
    c.Exact = true;
    c.Texture = found->Texture.get();
    c.Colour = {255, 255, 255, 255};
    c.Src = {0, 0, r.w, r.h};
    c.Dst = r;
    Record(c);
    return true;
}

void SdlRenderer::Impl::Fill(const Quad& quad, SDL_Color colour) {
    if (quad.Upright()) {
        const SDL_Rect exact{static_cast<int>(std::lround(quad.P[1].x)), static_cast<int>(std::lround(quad.P[1].y)),
                             static_cast<int>(std::lround(quad.P[3].x - quad.P[1].x)),
                             static_cast<int>(std::lround(quad.P[3].y - quad.P[1].y))};
        if (colour.a < 255 && SolidCopy(exact, colour)) return;
        Command c;
        c.Kind = Command::Kind::Fill;
        c.Blend = colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        c.Colour = colour;
        c.FDst = {quad.P[1].x, quad.P[1].y, quad.P[3].x - quad.P[1].x, quad.P[3].y - quad.P[1].y};
        if (colour.a == 255) {
            // A pixel in from every edge: whatever SDL does with the fractions, these are painted.
            const int x0 = static_cast<int>(std::ceil(c.FDst.x)) + 1, y0 = static_cast<int>(std::ceil(c.FDst.y)) + 1;
            const int x1 = static_cast<int>(std::floor(c.FDst.x + c.FDst.w)) - 1;
            const int y1 = static_cast<int>(std::floor(c.FDst.y + c.FDst.h)) - 1;
            if (x1 > x0 && y1 > y0) c.Opaque = {x0, y0, x1 - x0, y1 - y0};
        }
        Record(c);
        return;
    }
    vertices.clear();
    indices = {0, 1, 2, 0, 2, 3};
    for (const SDL_FPoint& p : quad.P) vertices.push_back({p, colour, {0.0f, 0.0f}});
    Geometry(nullptr, colour);
}

void SdlRenderer::Impl::Copy(SDL_Texture* texture, int tw, int th, const Quad& quad, TexturePart part, SDL_Color colour,
                             SDL_Rect opaqueInTexture) {
    if (quad.Upright()) {
        const SDL_Rect src = part.In(tw, th);
        if (src.w <= 0 || src.h <= 0) return;
        const float dw = quad.P[3].x - quad.P[1].x;
        const float dh = quad.P[3].y - quad.P[1].y;
        // A picture rasterised for its size goes down pixel for pixel: crisp, and the software renderer's fastest copy.
        const int64_t pixels = static_cast<int64_t>(std::lround(dw)) * std::lround(dh);
        last.CopiedPixels += pixels;
        if (colour.r != 255 || colour.g != 255 || colour.b != 255 || colour.a != 255) last.ModulatedPixels += pixels;
        Command c;
        c.Kind = Command::Kind::Copy;
        c.Texture = texture;
        c.Colour = colour;
        c.Src = src;
        if (std::lround(dw) == src.w && std::lround(dh) == src.h) {
            c.Exact = true;
            c.Dst = {static_cast<int>(std::lround(quad.P[1].x)), static_cast<int>(std::lround(quad.P[1].y)), src.w, src.h};
            SDL_Rect core{};
            if (colour.a == 255 && SDL_IntersectRect(&opaqueInTexture, &src, &core))
                c.Opaque = {c.Dst.x + core.x - src.x, c.Dst.y + core.y - src.y, core.w, core.h};
        } else {
            ++last.ScaledCopies;
            c.FDst = {quad.P[1].x, quad.P[1].y, dw, dh};
        }
        Record(c);
        return;
    }
    if (software && TurnedCopy(texture, tw, th, quad, part, colour)) return;
    // SDL's software triangle filler multiplies a vertex's texel coordinate by twice the triangle's area in
    // 32-bit integers (half-pixel steps, so four times the pixel area): past 2^31 it wraps, and a large turned
    // picture (the new piece's rays at 1000 pixels) shows dark wedges. A grid of smaller quads keeps every
    // triangle below that, with the same picture on it.
    const float area = std::fabs((quad.P[3].x - quad.P[0].x) * (quad.P[1].y - quad.P[0].y) -
                                 (quad.P[3].y - quad.P[0].y) * (quad.P[1].x - quad.P[0].x));
    const double product = 4.0 * static_cast<double>(area) * static_cast<double>(std::max(tw, th));
    constexpr double limit = 0.25 * 2147483648.0;  // a wide margin below 2^31
    const int cells = product < limit ? 1 : static_cast<int>(std::ceil(std::sqrt(product / limit)));
    vertices.clear();
    indices.clear();
    for (int j = 0; j <= cells; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(cells);
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            vertices.push_back({quad.At(u, v), colour,
                                {part.U0 + u * (part.U1 - part.U0), 1.0f - (part.V0 + v * (part.V1 - part.V0))}});
        }
    }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i;  // lower-left of the cell
            const int b = a + cells + 1;         // upper-left
            indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    Geometry(texture, colour);
}

bool SdlRenderer::Impl::TurnedCopy(SDL_Texture* texture, int tw, int th, const Quad& quad, TexturePart part, SDL_Color colour) {
    // A rectangle turned (or mirrored) but not skewed: turned into a plain picture and copied from that,
    // several times faster than SDL's filling of the two triangles texel by texel.
    const float ux = quad.P[3].x - quad.P[0].x, uy = quad.P[3].y - quad.P[0].y;  // along the bottom edge
    const float vx = quad.P[1].x - quad.P[0].x, vy = quad.P[1].y - quad.P[0].y;  // up the left edge
    const float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
    if (w < 1.0f || h < 1.0f || std::fabs(ux * vx + uy * vy) > 1e-3f * w * h) return false;
    const SDL_Rect src = part.In(tw, th);
    if (src.w <= 0 || src.h <= 0) return false;
    Command c;
    c.Kind = Command::Kind::Turned;
    c.Texture = texture;
    c.Colour = colour;
    c.Src = src;
    const float cx = (quad.P[0].x + quad.P[2].x) * 0.5f, cy = (quad.P[0].y + quad.P[2].y) * 0.5f;
    c.FDst = {cx - w * 0.5f, cy - h * 0.5f, w, h};
    c.Angle = std::atan2(static_cast<double>(uy), static_cast<double>(ux)) * 180.0 / std::numbers::pi;
    // Unmirrored, "up" is the bottom edge turned a quarter anticlockwise on the screen.
    if (ux * vy - uy * vx > 0.0f) c.Flip = SDL_FLIP_VERTICAL;
    const int64_t pixels = static_cast<int64_t>(std::lround(w)) * std::lround(h);
    last.CopiedPixels += pixels;
    if (colour.r != 255 || colour.g != 255 || colour.b != 255 || colour.a != 255) last.ModulatedPixels += pixels;
    ++last.ScaledCopies;
    Record(c);
    return true;
}

void SdlRenderer::Impl::Geometry(SDL_Texture* texture, SDL_Color colour) {
    Command c;
    c.Kind = Command::Kind::Geometry;
    c.Texture = texture;
    c.Colour = colour;
    c.Blend = colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.FirstVertex = static_cast<uint32_t>(current.Vertices.size());
    c.VertexCount = static_cast<uint32_t>(vertices.size());
    c.FirstIndex = static_cast<uint32_t>(current.Indices.size());
    c.IndexCount = static_cast<uint32_t>(indices.size());
    current.Vertices.insert(current.Vertices.end(), vertices.begin(), vertices.end());
    current.Indices.insert(current.Indices.end(), indices.begin(), indices.end());
    Record(c);
}

namespace {
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
uint64_t Rgba(SDL_Color c) { return (uint64_t{c.r} << 24) | (uint64_t{c.g} << 16) | (uint64_t{c.b} << 8) | c.a; }
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameFRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
int64_t Area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }
// Every texture the backend makes carries a serial of its own as SDL user data.
uint64_t SerialOf(SDL_Texture* texture) {
    return texture ? reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture)) : 0;
}
}  // namespace

void SdlRenderer::Impl::Record(Command c) {
    c.Serial = SerialOf(c.Texture);
    // Bounds a pixel wider than the drawing on every side, so that rounding inside SDL stays within.
    float x0, y0, x1, y1;
    if (c.Kind == Command::Kind::Geometry) {
        x0 = y0 = std::numeric_limits<float>::max();
        x1 = y1 = std::numeric_limits<float>::lowest();
        for (uint32_t i = 0; i < c.VertexCount; ++i) {
            const SDL_FPoint& p = current.Vertices[c.FirstVertex + i].position;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    } else if (c.Kind == Command::Kind::Turned) {
        // The turned rectangle's box, and a pixel more for SDL's rounding of the turned picture's size.
        const double a = c.Angle * std::numbers::pi / 180.0;
        const float cs = static_cast<float>(std::fabs(std::cos(a))), sn = static_cast<float>(std::fabs(std::sin(a)));
        const float hw = (c.FDst.w * cs + c.FDst.h * sn) * 0.5f + 1.0f, hh = (c.FDst.w * sn + c.FDst.h * cs) * 0.5f + 1.0f;
        const float cx = c.FDst.x + c.FDst.w * 0.5f, cy = c.FDst.y + c.FDst.h * 0.5f;
        x0 = cx - hw;
        y0 = cy - hh;
        x1 = cx + hw;
        y1 = cy + hh;
    } else if (c.Exact) {
        x0 = static_cast<float>(c.Dst.x);
        y0 = static_cast<float>(c.Dst.y);
        x1 = static_cast<float>(c.Dst.x + c.Dst.w);
        y1 = static_cast<float>(c.Dst.y + c.Dst.h);
    } else {
        x0 = std::min(c.FDst.x, c.FDst.x + c.FDst.w);
        y0 = std::min(c.FDst.y, c.FDst.y + c.FDst.h);
        x1 = std::max(c.FDst.x, c.FDst.x + c.FDst.w);
        y1 = std::max(c.FDst.y, c.FDst.y + c.FDst.h);
    }
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e7f, 1.0e7f)); };
    const int bx0 = clampInt(std::floor(x0)) - 1, by0 = clampInt(std::floor(y0)) - 1;
    const int bx1 = clampInt(std::ceil(x1)) + 1, by1 = clampInt(std::ceil(y1)) + 1;
    c.Bounds = {bx0, by0, std::max(0, bx1 - bx0), std::max(0, by1 - by0)};
    // A turned picture turned by hand inks no more than the circle its ink reaches: its changes are that small.
    if (c.Kind == Command::Kind::Turned && software)
        if (const auto inked = turned.InkedBounds(TurnOf(c), frame)) {
            SDL_Rect cut{};
            c.Bounds = SDL_IntersectRect(&c.Bounds, &*inked, &cut) ? cut : SDL_Rect{c.Bounds.x, c.Bounds.y, 0, 0};
        }

    uint64_t h = Mix(static_cast<uint64_t>(c.Kind), c.Exact);
    h = Mix(h, c.Blend);
    h = Mix(h, Rgba(c.Colour));
    h = Mix(h, c.Serial ? c.Serial : reinterpret_cast<uintptr_t>(c.Texture));
    h = Mix(h, (uint64_t(uint32_t(c.Src.x)) << 32) | uint32_t(c.Src.y));
    h = Mix(h, (uint64_t(uint32_t(c.Src.w)) << 32) | uint32_t(c.Src.h));
    h = Mix(h, (uint64_t(uint32_t(c.Dst.x)) << 32) | uint32_t(c.Dst.y));
    h = Mix(h, (uint64_t(uint32_t(c.Dst.w)) << 32) | uint32_t(c.Dst.h));
    h = Mix(h, (Bits(c.FDst.x) << 32) | Bits(c.FDst.y));
    h = Mix(h, (Bits(c.FDst.w) << 32) | Bits(c.FDst.h));
    uint64_t angle = 0;
    std::memcpy(&angle, &c.Angle, sizeof angle);
    h = Mix(h, angle ^ static_cast<uint64_t>(c.Flip));
    for (uint32_t i = 0; i < c.VertexCount; ++i) {
        const SDL_Vertex& v = current.Vertices[c.FirstVertex + i];
        h = Mix(h, (Bits(v.position.x) << 32) | Bits(v.position.y));
        h = Mix(h, (Bits(v.tex_coord.x) << 32) | Bits(v.tex_coord.y));
        h = Mix(h, Rgba(v.color));
    }
    for (uint32_t i = 0; i < c.IndexCount; ++i) h = Mix(h, static_cast<uint32_t>(current.Indices[c.FirstIndex + i]));
    c.Hash = h;
    current.Commands.push_back(c);
}

bool SdlRenderer::Impl::Equal(const Recording& a, const Command& x, const Recording& b, const Command& y) const {
    if (x.Hash != y.Hash || x.Kind != y.Kind || x.Exact != y.Exact || x.Blend != y.Blend || Rgba(x.Colour) != Rgba(y.Colour) ||
        x.Texture != y.Texture || x.Serial != y.Serial || (x.Serial == 0 && x.Texture) || !SameRect(x.Src, y.Src) ||
        !SameRect(x.Dst, y.Dst) || !SameFRect(x.FDst, y.FDst) || x.Angle != y.Angle || x.Flip != y.Flip ||
        x.VertexCount != y.VertexCount || x.IndexCount != y.IndexCount)
        return false;
    for (uint32_t i = 0; i < x.VertexCount; ++i) {
        const SDL_Vertex& u = a.Vertices[x.FirstVertex + i];
        const SDL_Vertex& v = b.Vertices[y.FirstVertex + i];
        if (u.position.x != v.position.x || u.position.y != v.position.y || u.tex_coord.x != v.tex_coord.x ||
            u.tex_coord.y != v.tex_coord.y || Rgba(u.color) != Rgba(v.color))
            return false;
    }
    for (uint32_t i = 0; i < x.IndexCount; ++i)
        if (a.Indices[x.FirstIndex + i] != b.Indices[y.FirstIndex + i]) return false;
    return true;
}

void SdlRenderer::Impl::Run(const Recording& recording, const Command& c) {
    switch (c.Kind) {
        case Command::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, c.Blend);
            SDL_SetRenderDrawColor(renderer, c.Colour.r, c.Colour.g, c.Colour.b, c.Colour.a);
            SDL_RenderFillRectF(renderer, &c.FDst);
            break;
        case Command::Kind::Copy:
            // Made on first use in the frame, so a fading label under an opaque popup costs nothing.
            if (SDL_Texture* faded = c.FadedLabel ? texts.Faded(c.FadedLabel, c.Colour.a) : nullptr) {
                SDL_SetTextureColorMod(faded, c.Colour.r, c.Colour.g, c.Colour.b);
                SDL_SetTextureAlphaMod(faded, 255);
                if (c.Exact)
                    SDL_RenderCopy(renderer, faded, &c.Src, &c.Dst);
                else
                    SDL_RenderCopyF(renderer, faded, &c.Src, &c.FDst);
                break;
            }
            SDL_SetTextureColorMod(c.Texture, c.Colour.r, c.Colour.g, c.Colour.b);
            SDL_SetTextureAlphaMod(c.Texture, c.Colour.a);
            if (c.Exact)
                SDL_RenderCopy(renderer, c.Texture, &c.Src, &c.Dst);
            else
                SDL_RenderCopyF(renderer, c.Texture, &c.Src, &c.FDst);
            break;
        case Command::Kind::Turned:
            if (TurnedIntoScreen(c)) break;
            if (const auto placed = turned.Get(TurnOf(c), frame)) {
                if (placed->Texture) {
                    SDL_SetTextureColorMod(placed->Texture, c.Colour.r, c.Colour.g, c.Colour.b);
                    SDL_SetTextureAlphaMod(placed->Texture, c.Colour.a);
                    SDL_RenderCopy(renderer, placed->Texture, &placed->Src, &placed->Dst);
                }
                break;
            }
            SDL_SetTextureColorMod(c.Texture, c.Colour.r, c.Colour.g, c.Colour.b);
            SDL_SetTextureAlphaMod(c.Texture, c.Colour.a);
            if (software) {
                // Within its bounds, which its ink may have cut (a picture whose turned texture could not be made).
                SDL_Rect clip{};
                const bool clipped = SDL_RenderIsClipEnabled(renderer);
                if (clipped) SDL_RenderGetClipRect(renderer, &clip);
                SDL_Rect within = c.Bounds;
                if (clipped && !SDL_IntersectRect(&clip, &c.Bounds, &within)) break;
                SDL_RenderSetClipRect(renderer, &within);
                SDL_RenderCopyExF(renderer, c.Texture, &c.Src, &c.FDst, c.Angle, nullptr, c.Flip);
                SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
                break;
            }
            SDL_RenderCopyExF(renderer, c.Texture, &c.Src, &c.FDst, c.Angle, nullptr, c.Flip);
            break;
        case Command::Kind::Geometry:
            if (c.Texture) {
                SDL_SetTextureColorMod(c.Texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.Texture, 255);
            } else {
                SDL_SetRenderDrawBlendMode(renderer, c.Blend);
            }
            SDL_RenderGeometry(renderer, c.Texture, recording.Vertices.data() + c.FirstVertex, static_cast<int>(c.VertexCount),
                               recording.Indices.data() + c.FirstIndex, static_cast<int>(c.IndexCount));
            break;
    }
}

void SdlRenderer::Impl::AddDamage(std::vector<SDL_Rect>& rects, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (;;) {
        bool merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            if (Overlap(rects[i], r)) {
                r = Union(rects[i], r);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        if (!merged) break;
    }
    rects.push_back(r);
}

void SdlRenderer::Impl::DrawCutWhole(std::vector<SDL_Rect>& rects, uint32_t end, const std::vector<uint32_t>& opaque) {
    // A drawing whose pixels depend on where it is cut (scaled or turned) is drawn whole wherever it is touched.
    for (bool grew = true; grew;) {
        grew = false;
        for (uint32_t i = 0; i < end; ++i) {
            const Command& c = current.Commands[i];
            // Fills, whole-pixel copies and turned copies (turned whole, then copied) are cut without changing a
            // pixel they still draw; a drawing painted over whole shows nothing to cut.
            if (c.Exact || c.Kind == Command::Kind::Fill || c.Kind == Command::Kind::Turned ||
                Hidden(opaque, i, c.Bounds, current))
                continue;
            for (const SDL_Rect& d : rects)
                if (Overlap(d, c.Bounds) && !SameRect(Union(d, c.Bounds), d)) {
                    AddDamage(rects, c.Bounds);
                    grew = true;
                    break;
                }
            if (grew) break;
        }
    }
}

bool SdlRenderer::Impl::FindDamage() {
    damage.clear();
    if (!previousValid) return false;
    const SDL_Rect screen{0, 0, static_cast<int>(width), static_cast<int>(height)};
    // Commands of this frame matched in order to equal ones of the last: a pixel that only matched commands
    // touch went through the same drawing in the same order, so it is already right on the screen.
    // Sorted vectors rather than maps: nothing is allocated per frame once they have grown.
    previousByHash.clear();
    for (uint32_t i = 0; i < previous.Commands.size(); ++i) previousByHash.emplace_back(previous.Commands[i].Hash, i);
    std::sort(previousByHash.begin(), previousByHash.end());
    hashCursor.assign(previousByHash.size(), 0);
    matched.assign(previous.Commands.size(), 0);
    previousMatch.assign(previous.Commands.size(), noMatch);
    currentMatch.assign(current.Commands.size(), noMatch);
    int64_t lastMatched = -1;
    for (uint32_t i = 0; i < current.Commands.size(); ++i) {
        const Command& c = current.Commands[i];
        const auto group = std::lower_bound(previousByHash.begin(), previousByHash.end(), std::pair<uint64_t, uint32_t>{c.Hash, 0});
        if (group == previousByHash.end() || group->first != c.Hash) continue;
        const size_t start = static_cast<size_t>(group - previousByHash.begin());
        uint32_t& at = hashCursor[start];
        const auto inGroup = [&](size_t k) { return start + k < previousByHash.size() && previousByHash[start + k].first == c.Hash; };
        while (inGroup(at) && static_cast<int64_t>(previousByHash[start + at].second) <= lastMatched) ++at;
        if (inGroup(at)) {
            const uint32_t candidate = previousByHash[start + at].second;
            if (Equal(current, c, previous, previous.Commands[candidate])) {
                lastMatched = candidate;
                matched[candidate] = 1;
                previousMatch[candidate] = i;
                currentMatch[i] = candidate;
                ++at;
            }
        }
    }
    // A change that an unchanged opaque drawing later in both frames paints over shows nowhere: every pixel it
    // touches ends as that drawing and what follows it, which the rest of the damage accounts for.
    opaqueMatched.clear();
    opaquePrevious.clear();
    for (uint32_t i = 0; i < current.Commands.size(); ++i)
        if (currentMatch[i] != noMatch && current.Commands[i].Opaque.w > 0) {
            opaqueMatched.push_back(i);
            opaquePrevious.push_back(currentMatch[i]);
        }
    for (uint32_t i = 0; i < current.Commands.size(); ++i)
        if (currentMatch[i] == noMatch && !Hidden(opaqueMatched, i, current.Commands[i].Bounds, current))
            AddDamage(damage, current.Commands[i].Bounds);
    for (uint32_t i = 0; i < previous.Commands.size(); ++i)
        if (!matched[i] && !Hidden(opaquePrevious, i, previous.Commands[i].Bounds, previous))
            AddDamage(damage, previous.Commands[i].Bounds);
    DrawCutWhole(damage, static_cast<uint32_t>(current.Commands.size()), opaqueMatched);
    ClipDamage(damage, screen);
    return true;
}

void SdlRenderer::Impl::ClipDamage(std::vector<SDL_Rect>& rects, const SDL_Rect& screen) {
    int64_t area = 0;
    for (SDL_Rect& d : rects) {
        SDL_Rect clipped{};
        SDL_IntersectRect(&d, &screen, &clipped);
        d = clipped;
        area += Area(d);
    }
    std::erase_if(rects, [](const SDL_Rect& d) { return d.w <= 0 || d.h <= 0; });
    // Past half the screen, or in many pieces, one whole drawing costs less.
    if (area * 2 > Area(screen) || rects.size() > 24) rects.assign(1, screen);
}

uint32_t SdlRenderer::Impl::HiddenBy(const std::vector<uint32_t>& opaque, uint32_t after, const SDL_Rect& r,
                                     const Recording& recording) const {
    // The list is in drawing order; only what comes later paints over.
    for (auto it = std::upper_bound(opaque.begin(), opaque.end(), after); it != opaque.end(); ++it)
        if (Contains(recording.Commands[*it].Opaque, r)) return *it;
    return noMatch;
}

void SdlRenderer::Impl::Execute() {
    const SDL_Rect screen{0, 0, static_cast<int>(width), static_cast<int>(height)};
    const auto n = static_cast<uint32_t>(current.Commands.size());
    last.BasePixels = 0;
    last.BaseCopies = 0;
    if (!incremental) {
        last.DamagedPixels = Area(screen);
        for (const Command& c : current.Commands) Run(current, c);
    } else {
        const bool compared = FindDamage();
        if (!compared) damage.assign(1, screen);
        // The split stays with what the base holds: drawings come and go below it (the board's pieces), which
        // moves its place in the list.
        if (compared && baseValid)
            for (uint32_t j = std::min<uint32_t>(baseCount, static_cast<uint32_t>(previousMatch.size())); j-- > 0;)
                if (previousMatch[j] != noMatch) {
                    split = previousMatch[j] + 1;
                    break;
                }
        split = std::min(split, n);
        // The best split moves slowly (a popup opens, the board fills): a look every few frames finds it.
        if (compared && frame % 4 == 0) ChooseSplit();
        if (split > 0 && !EnsureBase()) split = 0;
        if (split > 0) FindBaseDamage(compared);
        if (split > 0 && !baseDamage.empty()) {
            SDL_SetRenderTarget(renderer, base.get());
            for (const SDL_Rect& b : baseDamage) {
                last.BasePixels += Area(b);
                DrawRect(b, split, 0);
            }
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
        }
        baseValid = split > 0;
        baseCount = split;
        last.DamagedPixels = 0;
        for (const SDL_Rect& d : damage) {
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

void SdlRenderer::Impl::DrawRect(const SDL_Rect& d, uint32_t end, uint32_t fromBase) {
    SDL_RenderSetClipRect(renderer, &d);
    // Drawn from the last opaque cover of the whole rectangle on (or from the base, when that holds more);
    // below it, only what no later opaque drawing hides within the rectangle.
    uint32_t first = 0;
    for (uint32_t i = end; i-- > 0;) {
        const SDL_Rect& o = current.Commands[i].Opaque;
        if (o.w > 0 && Contains(o, d)) {
            first = i;
            break;
        }
    }
    if (fromBase > first) {
        ++last.BaseCopies;
        SDL_RenderCopy(renderer, base.get(), &d, &d);
        first = fromBase;
    }
    opaqueAll.clear();
    for (uint32_t i = first; i < end; ++i) {
        const Command& c = current.Commands[i];
        if (c.Opaque.w > 0 && Overlap(c.Opaque, d)) opaqueAll.push_back(i);
    }
    for (uint32_t i = first; i < end; ++i) {
        const Command& c = current.Commands[i];
        SDL_Rect part{};
        if (!SDL_IntersectRect(&c.Bounds, &d, &part)) continue;
        if (Hidden(opaqueAll, i, part, current)) continue;
        Run(current, c);
    }
}

bool SdlRenderer::Impl::EnsureBase() {
    if (baseFailed) return false;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (base && baseWidth == w && baseHeight == h) return true;
    base.reset();
    baseValid = false;
    // The window's own format: a drawing into the base then takes the very path it takes into the window.
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_ARGB8888};
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    base.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!base) {
        baseFailed = true;
        return false;
    }
    SDL_SetTextureBlendMode(base.get(), SDL_BLENDMODE_NONE);
    baseWidth = w;
    baseHeight = h;
    return true;
}

void SdlRenderer::Impl::ChooseSplit() {
    // The gain of each split, in weighted pixels, from this frame's changes. In each changed rectangle of the
    // screen, a split above the rectangle's opaque cover draws the layers under the split from a copy of the base
    // instead; each change below the split redraws its own bounds into the base, from its cover up to the split.
    // Changes that overlap (a turning picture and what moves over it) share the one rectangle they lie in.
    const auto n = static_cast<uint32_t>(current.Commands.size());
    const SDL_Rect screen{0, 0, static_cast<int>(width), static_cast<int>(height)};
    splitGain.assign(n + 1, 0.0);
    const auto weight = [](const Command& c) {
        if (c.Kind == Command::Kind::Fill) return c.Blend == SDL_BLENDMODE_NONE ? 0.3 : 1.0;
        double w = c.Exact ? 1.0 : (c.Kind == Command::Kind::Geometry ? 4.0 : 2.0);  // scaled or turned: slower blits
        if (Rgba(c.Colour) != 0xFFFFFFFFu) w *= 2.0;  // modulated: slower again
        return w;
    };
    constexpr double copyWeight = 0.4;
    // The work of drawing command k within r.
    const auto work = [&](uint32_t k, const SDL_Rect& r) {
        SDL_Rect o{};
        return SDL_IntersectRect(&current.Commands[k].Bounds, &r, &o) ? static_cast<double>(Area(o)) * weight(current.Commands[k])
                                                                      : 0.0;
    };
    // The last opaque drawing below `at` that covers r whole (0 for none).
    const auto coverOf = [&](const SDL_Rect& r, uint32_t at) {
        for (uint32_t i = std::min(at, n); i-- > 0;) {
            const SDL_Rect& o = current.Commands[i].Opaque;
            if (o.w > 0 && Contains(o, r)) return i;
        }
        return 0u;
    };
    // A change at drawing position `at` over `bounds`, redrawn into the base by every split in (at, end]: end is
    // the top for a visible change, and for one hidden on the screen the first unchanged opaque drawing above it
    // that covers it (a split past that hides it in the base too).
    const auto baseCost = [&](const SDL_Rect& bounds, uint32_t at, uint32_t end) {
        SDL_Rect r{};
        if (!SDL_IntersectRect(&bounds, &screen, &r)) return;
        double under = 0.0;
        for (uint32_t k = coverOf(r, at); k < std::min(end, n); ++k) {
            under += work(k, r);
            if (k >= at) splitGain[k + 1] -= under;
        }
    };
    // A drawing that moved or changed is two changes over much the same pixels, which the base redraws once:
    // visible changes that overlap over half the larger are counted as one, over both, from the lower.
    bool changed = false;
    visibleChanges.clear();
    const auto visible = [&](const SDL_Rect& bounds, uint32_t at) {
        for (VisibleChange& v : visibleChanges) {
            SDL_Rect both{};
            if (!SDL_IntersectRect(&v.Bounds, &bounds, &both) || Area(both) * 2 < std::max(Area(v.Bounds), Area(bounds)))
                continue;
            SDL_UnionRect(&v.Bounds, &bounds, &v.Bounds);
            v.At = std::min(v.At, at);
            return;
        }
        visibleChanges.push_back({bounds, at});
    };
    for (uint32_t i = 0; i < n; ++i)
        if (currentMatch[i] == noMatch) {
            const uint32_t hider = HiddenBy(opaqueMatched, i, current.Commands[i].Bounds, current);
            if (hider == noMatch)
                visible(current.Commands[i].Bounds, i);
            else
                baseCost(current.Commands[i].Bounds, i, hider);
            changed = true;
        }
    // A drawing gone from the last frame stood where its matched predecessor now stands, plus one.
    uint32_t at = 0;
    for (uint32_t j = 0; j < previous.Commands.size(); ++j) {
        if (previousMatch[j] != noMatch) {
            at = previousMatch[j] + 1;
        } else {
            const uint32_t hider = HiddenBy(opaquePrevious, j, previous.Commands[j].Bounds, previous);
            if (hider == noMatch)
                visible(previous.Commands[j].Bounds, std::min(at, n));
            else
                baseCost(previous.Commands[j].Bounds, at, previousMatch[hider]);
            changed = true;
        }
    }
    for (const VisibleChange& v : visibleChanges) baseCost(v.Bounds, v.At, n);
    if (!changed) return;
    for (const SDL_Rect& d : damage) {
        const double copy = static_cast<double>(Area(d)) * copyWeight;
        double under = 0.0;
        for (uint32_t k = coverOf(d, n); k < n; ++k) {
            under += work(k, d);
            splitGain[k + 1] += under - copy;
        }
    }
    uint32_t best = 0;
    double bestGain = 0.0;
    for (uint32_t k = 1; k <= n; ++k)
        if (splitGain[k] > bestGain) {
            bestGain = splitGain[k];
            best = k;
        }
    // Moving the split recomposes the base between the two: only for a clear gain.
    const double kept = splitGain[split];
    if (best != split && bestGain > kept + static_cast<double>(Area(screen)) / 64.0) split = best;
}

void SdlRenderer::Impl::FindBaseDamage(bool compared) {
    baseDamage.clear();
    const SDL_Rect screen{0, 0, static_cast<int>(width), static_cast<int>(height)};
    if (!compared || !baseValid) {
        baseDamage.assign(1, screen);
        return;
    }
    // As for the screen, between the first baseCount commands of the last frame and the first split of this one.
    opaqueBase.clear();
    opaqueBasePrevious.clear();
    for (size_t k = 0; k < opaqueMatched.size(); ++k)
        if (opaqueMatched[k] < split && opaquePrevious[k] < baseCount) {
            opaqueBase.push_back(opaqueMatched[k]);
            opaqueBasePrevious.push_back(opaquePrevious[k]);
        }
    for (uint32_t i = 0; i < split; ++i)
        if ((currentMatch[i] == noMatch || currentMatch[i] >= baseCount) &&
            !Hidden(opaqueBase, i, current.Commands[i].Bounds, current))
            AddDamage(baseDamage, current.Commands[i].Bounds);
    for (uint32_t j = 0; j < baseCount; ++j)
        if ((previousMatch[j] == noMatch || previousMatch[j] >= split) &&
            !Hidden(opaqueBasePrevious, j, previous.Commands[j].Bounds, previous))
            AddDamage(baseDamage, previous.Commands[j].Bounds);
    DrawCutWhole(baseDamage, split, opaqueBase);
    ClipDamage(baseDamage, screen);
}

bool SdlRenderer::Impl::TurnedIntoScreen(const Command& c) {
    // A render target's pixels cannot be reached: the kept layers take the turned texture's copy, which gives
    // the same pixels.
    if (!software || SDL_GetRenderTarget(renderer)) return false;
    // What is queued goes under it.
    SDL_RenderFlush(renderer);
    SDL_Surface* target = screen;
    if (!target) {
        SDL_Window* window = SDL_RenderGetWindow(renderer);
        target = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!target) return false;
    // Where the software renderer clips: the clip rectangle within the viewport, or the viewport.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_Rect clip = viewport;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect r{};
        SDL_RenderGetClipRect(renderer, &r);
        r.x += viewport.x;
        r.y += viewport.y;
        if (!SDL_IntersectRect(&viewport, &r, &clip)) return true;
    }
    return turned.BlendInto(target, clip, {viewport.x, viewport.y}, TurnOf(c), c.Colour, frame);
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
    rim.clear();
    rim.push_back(boundary(0.0f));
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

bool SdlRenderer::Prepare(World& world) {
    impl->RecordFrame(world);
    if (!impl->SameAsLast()) return true;
    impl->Finish();
    return false;
}

void SdlRenderer::DrawPrepared() {
    impl->Execute();
    impl->Finish();
}

void SdlRenderer::DrawsInto(SDL_Surface* surface) { impl->screen = surface; }

void SdlRenderer::SetScaleWhileChanging(bool on) { impl->sprites.SetScaleWhileChanging(on); }

void SdlRenderer::SetIncremental(bool on) {
    impl->incremental = on;
    impl->previousValid = false;
}

void SdlRenderer::Invalidate() { impl->previousValid = false; }

void SdlRenderer::ClearCaches() {
    impl->previousValid = false;
    impl->base.reset();
    impl->baseValid = false;
    impl->previous.Clear();
    impl->solids.clear();
    impl->sprites.Clear();
    impl->texts.Clear();
    impl->turned.Clear();
}

SdlRenderer::Counters SdlRenderer::Stats() const {
    Counters c = impl->last;
    c.Rasters = impl->sprites.RasterCount();
    c.Layouts = impl->texts.LayoutCount();
    c.TurnedPixels = impl->turned.PixelCount();
    c.CachedRasters = impl->sprites.CachedRasters();
    c.CachedTexts = impl->texts.CachedBlocks();
    c.CachedBytes = impl->CachedBytes();
    return c;
}

void SdlRenderer::SetKeptTextureBytes(size_t bytes) { impl->keptTextureBytes = bytes; }

SdlRenderer::TextSize SdlRenderer::DrawnTextSize(const Text& label) const {
    const TextCache::Block block = impl->texts.Peek(&label);
    return {block.Width, block.Height};
}

}  // namespace Engine
