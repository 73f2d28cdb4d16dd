/*
 * Turns a world into one frame in two steps: Gather flattens the scene trees into sorted lists,
 * then the lists are drawn, world items first. World items are placed by their own matrix and the
 * camera, canvas elements by a Place handed down from parent to child. Either way an object
 * becomes a Quad, is dropped when off the screen or tiny, and takes its texture from the sprite or
 * text cache. Screen size and scales are shared members, so Walk and DrawCanvas set them before
 * drawing. WarmHidden relies on the canvases and screen size the last Walk left.
 */
#include "engine/Backends/Sdl/SceneWalk.h"

#include <algorithm>
#include <cmath>

#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

namespace Engine {

namespace {
// Below this a draw would not change a pixel.
constexpr float invisible = 0.5f / 255.0f;

// Clamping comes first because a value over 1 would wrap in the cast. Halves round away from zero,
// so 0.5 gives 127.5 and then 128.
uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Modulation that leaves texels as they are. A raster that already holds its tint is drawn with
// this, or the colour would be applied twice.
constexpr SDL_Color untinted{255, 255, 255, 255};

// Callback for the text cache. The cast is unchecked, so it must be paired with a request whose
// Owner is a TextLabel; TextSprite has the same tie to Text.
SpriteRef LabelSprite(const void* owner, int index) {
    return static_cast<const TextLabel*>(owner)->SpriteAt(index);
}
SpriteRef TextSprite(const void* owner, int index) {
    return static_cast<const Text*>(owner)->SpriteAt(index);
}
}  // namespace

// The pivot is a fraction of the size and lands on the origin: a 100 x 40 rectangle with pivot
// (0.5, 0.5) gives (-50, -20, 100, 40). Rect is dereferenced, so callers first check that the
// object has a RectTransform.
Rect SceneWalk::Place::Local() const {
    const Vector2 pivot = Rect->Pivot();
    return {-pivot.x * Size.x, -pivot.y * Size.y, Size.x, Size.y};
}

void SceneWalk::Walk(World& world, float w, float h, int64_t f) {
    frame = f;
    width = w;
    height = h;
    Camera* camera = Camera::Main();
    // The main camera may belong to another world. It is then ignored: sprites and labels are left
    // out, but the background and canvases still draw.
    if (camera && camera->GetGameObject()->GetWorld() != &world) camera = nullptr;
    const SDL_Color background = ToSdl(SdlRenderer::Backdrop(world));
    {
        // The background is recorded as an ordinary fill over the whole screen, so it must come
        // before all other drawing.
        DrawCommand clear;
        clear.Kind = DrawCommand::Kind::Fill;
        clear.Colour = background;
        clear.FDst = {0.0f, 0.0f, width, height};
        clear.Opaque = {0, 0, static_cast<int>(width), static_cast<int>(height)};
        draw.Record(clear);
    }
    // Gathering happens even without a camera, since the canvases do not need one.
    Gather(world, gathered);
    // The orthographic size is half the visible height: 5 on a screen 720 high gives 720 / 10 = 72
    // pixels per unit. A size of zero would divide by zero, so world items are skipped then.
    if (camera && camera->OrthographicSize() > 0.0f) {
        eye = camera->GetTransform()->Position();
        pixelsPerUnit = height / (2.0f * camera->OrthographicSize());
        for (const WorldItem& item : gathered.Items) {
            if (item.Label)
                DrawLabel(*static_cast<const TextLabel*>(item.Drawable));
            else
                DrawSprite(*static_cast<const SpriteRenderer*>(item.Drawable));
        }
    }
    for (Canvas* canvas : gathered.Canvases) DrawCanvas(*canvas);
}

// Clearing keeps the vectors' capacity. One sequence runs through all scenes, so an object of an
// earlier scene wins a tie against one of a later scene.
void SceneWalk::Gather(World& world, Gathered& into) {
    into.Items.clear();
    into.Canvases.clear();
    uint32_t sequence = 0;
    for (const auto& scene : world.Scenes())
        for (GameObject* root : scene->RootObjects()) Collect(root, into, sequence);
    // std::sort does not keep equal items in order. The unique Sequence settles ties, so items of
    // the same order do not swap between frames.
    std::sort(into.Items.begin(), into.Items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
    });
    // Collected in scene order; canvases draw by their sorting order, ties keeping that order.
    Canvas::SortForDrawing(into.Canvases);
}

// Depth first, with an object numbered before its children, so at equal sorting order a child
// draws over its parent. An inactive object ends the descent for its whole subtree.
void SceneWalk::Collect(GameObject* go, Gathered& into, uint32_t& sequence) {
    if (!go->ActiveInHierarchy()) return;
    if (go->GetRectTransform()) {
        // A UI subtree draws with its canvas, after the world; one without a canvas above it draws nowhere.
        if (Canvas* canvas = go->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
            into.Canvases.push_back(canvas);
        // Nothing below a RectTransform is collected. A canvas nested in another is therefore not
        // listed a second time, and a disabled canvas hides its whole subtree.
        return;
    }
    // Components say their kind when made: no cast per component per frame.
    if (go->ComponentKinds() & (Component::SpriteRendererKind | Component::TextLabelKind)) {
        // The object's mask tells only that some component is of these kinds, so each one is
        // checked again. The static_casts depend on those bits being right.
        for (const auto& c : go->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (c->Kinds() & Component::SpriteRendererKind) {
                auto* sprite = static_cast<SpriteRenderer*>(c.get());
                into.Items.push_back({sprite->SortingOrder(), sequence++, sprite, false});
            } else if (c->Kinds() & Component::TextLabelKind) {
                auto* label = static_cast<TextLabel*>(c.get());
                into.Items.push_back({label->SortingOrder(), sequence++, label, true});
            }
        }
    }
    for (Transform* child : go->GetTransform()->Children()) Collect(child->GetGameObject(), into, sequence);
}
void SceneWalk::DrawSprite(const SpriteRenderer& spriteRenderer) {
    const SpriteRef& sprite = spriteRenderer.GetSprite();
    const Color colour = spriteRenderer.GetColor();
    if (!sprite || colour.a < invisible) return;
    const Vector2 size = sprite->WorldSize();
    // The sprite's corners about its pivot: a 2 x 1 sprite with pivot (0.5, 0.5) spans -1 to 1
    // across and -0.5 to 0.5 up.
    const float x0 = -sprite->Pivot.x * size.x;
    const float y0 = -sprite->Pivot.y * size.y;
    const float x1 = x0 + size.x;
    const float y1 = y0 + size.y;
    const Transform::Matrix m = spriteRenderer.GetTransform()->LocalToWorldMatrix();
    const Quad quad = WorldQuad(m, x0, y0, x1, y1);
    if (quad.OutsideOf(width, height)) return;
    // The raster follows the sprite's own size, not its projection, so that a turn about x (the roulette) or z
    // reuses one raster throughout.
    const float across = std::hypot(m.m[0][0], m.m[1][0], m.m[2][0]) * size.x * pixelsPerUnit;
    // The length of a matrix column is the scale along that axis, and a rotation does not change
    // it. Turned 60 degrees about x, the quad is half as high while this value stays the same.
    const float up = std::hypot(m.m[0][1], m.m[1][1], m.m[2][1]) * size.y * pixelsPerUnit;
    if (across < 0.25f || up < 0.25f) return;
    ++last.Sprites;
    const SDL_Color tint = ToSdl(colour);
    const SpriteCache::Raster raster = sprites.Get(*sprite, across, up, frame, tint);
    // Without a raster the quad is filled with a placeholder colour, so the sprite still shows as
    // a block in the right place.
    if (!raster.Texture) {
        draw.Fill(quad, ToSdl(SpriteCache::Placeholder(*sprite) * colour));
        return;
    }
    draw.Copy(raster.Texture, raster.Width, raster.Height, quad, {}, raster.Tinted ? untinted : tint, raster.Opaque);
}

// The request carries the label's colour but not label.Alpha(), so a fade leaves the request
// unchanged and acts only through the modulation in CopyInk.
void SceneWalk::DrawLabel(const TextLabel& label) {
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
    // The block is measured in pixels; dividing takes it back to world units for the projection.
    // At 72 pixels per unit a block 144 wide is 2 units, from -1 to 1 about the label's origin.
    // The test against the screen has to wait for this size.
    const float w = static_cast<float>(block.Width) / pixelsPerUnit;
    const float h = static_cast<float>(block.Height) / pixelsPerUnit;
    const Transform::Matrix m = label.GetTransform()->LocalToWorldMatrix();
    const Quad quad = WorldQuad(m, -w / 2, -h / 2, w / 2, h / 2);
    if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) return;
    ++last.Labels;
    draw.CopyInk(&label, block, quad, SDL_Color{255, 255, 255, Channel(alpha)});
}

void SceneWalk::DrawCanvas(Canvas& canvas) {
    // The window may have changed size since the canvas last laid itself out.
    canvas.RefreshRoot();
    // CanvasToScreen and DrawText read these two members, so they must hold this canvas' values
    // before its elements are drawn. They are read after RefreshRoot, which may change them.
    canvasScale = canvas.ScaleFactor();
    textScale = canvas.TextScale();
    // A canvas is normally a root; one placed under groups starts from theirs.
    const Transform* parent = canvas.GetGameObject()->GetTransform()->Parent();
    DrawElement(canvas.GetGameObject(), parent ? CanvasGroup::Effective(parent->GetGameObject()) : CanvasGroup::State{},
                nullptr);
}

// Without a parent place the whole world matrix is taken, so objects above a canvas still count.
// Below that, only the local step is composed onto the parent's matrix.
SceneWalk::Place SceneWalk::PlaceOf(const GameObject* go, const Place* parentPlace) {
    const Transform* transform = go->GetTransform();
    const RectTransform* rect = go->GetRectTransform();
    Place place;
    place.Rect = rect;
    if (!parentPlace) {
        place.World = transform->LocalToWorldMatrix();
        if (rect) place.Size = rect->ResolvedSize();
    } else {
        const Vector3 at =
            rect ? rect->LocalPositionWithin(parentPlace->Rect, parentPlace->Size) : transform->LocalPosition();
        place.World = Transform::Compose(parentPlace->World, transform->LocalMatrixAt(at));
        if (rect) place.Size = rect->ResolvedSizeWithin(parentPlace->Rect, parentPlace->Size);
        const Vector3 scale = transform->LocalScale();
        // A panel at 0.5 inside one at 0.8 gets 0.4. The absolute value keeps a mirrored element's
        // scale positive. The canvas' own scale is left out, since the topmost place keeps 1.
        place.Scale = {parentPlace->Scale.x * std::abs(scale.x), parentPlace->Scale.y * std::abs(scale.y)};
    }
    return place;
}

// An element draws before its children, so they lie over it, and later siblings over earlier ones.
// State and place are worked out even if the element shows nothing, because the children build on
// both.
void SceneWalk::DrawElement(const GameObject* go, CanvasGroup::State parent, const Place* parentPlace) {
    if (!go->ActiveInHierarchy()) return;
    const CanvasGroup::State state = CanvasGroup::Combine(go, parent);
    const Transform* transform = go->GetTransform();
    const Place place = PlaceOf(go, parentPlace);
    if (go->GetRectTransform() && state.Alpha >= invisible &&
        (go->ComponentKinds() & (Component::ImageKind | Component::TextKind))) {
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

// Shrinks the quad about its centre along one axis. A square sprite in a 200 x 100 quad has
// aspects 2 and 1, so f is 0.5 and the part from 0.25 to 0.75 across remains: 100 x 100. Callers
// drop quads of almost no height first, which keeps the division sound.
Quad SceneWalk::WithAspect(const Image& image, Quad quad) {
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
    return quad;
}

namespace {
// Scaled down by a popup's tween (not a picture kept small, nor a pop from nothing): its full size.
float FullSize(float drawn, float scale) {
    // Drawn 80 wide at scale 0.8 gives 100. Zero means there is no other size to aim for, as at
    // scale 1 or 0.3.
    return scale >= 0.5f && scale < 1.0f ? drawn / scale : 0.0f;
}
}  // namespace

// Uses the canvas pointers of the last Walk, so it must run while those canvases still exist.
// Before a first Walk the list is empty and nothing happens.
void SceneWalk::WarmHidden() {
    for (Canvas* canvas : gathered.Canvases) {
        canvasScale = canvas->ScaleFactor();
        WarmElement(canvas->GetGameObject(), nullptr, false);
    }
}

// Hidden is passed down, so ActiveSelf is enough to find where a hidden part starts. Visible
// elements are not warmed; they only pass on their place.
void SceneWalk::WarmElement(const GameObject* go, const Place* parentPlace, bool hidden) {
    hidden = hidden || !go->ActiveSelf();
    const Place place = PlaceOf(go, parentPlace);
    if (hidden && go->GetRectTransform() && (go->ComponentKinds() & Component::ImageKind)) {
        for (const auto& c : go->Components()) {
            // Enabled() is asked rather than IsActiveAndEnabled(), which would reject the
            // components of an inactive object, the very ones wanted here.
            if (!(c->Kinds() & Component::ImageKind) || !c->Enabled()) continue;
            const auto& image = *static_cast<const Image*>(c.get());
            if (!image.GetSprite()) continue;
            const Rect r = place.Local();
            Quad quad = CanvasQuad(place.World, r.XMin(), r.YMin(), r.XMax(), r.YMax());
            if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) continue;
            quad = WithAspect(image, quad);
            const float w = FullSize(quad.Width(), place.Scale.x);
            const float h = FullSize(quad.Height(), place.Scale.y);
            // Where FullSize gives zero the drawn size is used, decided separately for width and
            // height.
            sprites.Warm(*image.GetSprite(), w > 0.0f ? w : quad.Width(), h > 0.0f ? h : quad.Height());
        }
    }
    for (const Transform* child : go->GetTransform()->Children()) WarmElement(child->GetGameObject(), &place, hidden);
}

void SceneWalk::DrawImage(const Image& image, float alpha, const Place& place) {
    Color colour = image.GetColor();
    colour.a *= alpha;
    if (colour.a < invisible) return;
    const Image::FillMethod method = image.GetFillMethod();
    // Without a fill method the stored amount is ignored and the image is drawn whole.
    const float amount = method == Image::FillMethod::None ? 1.0f : image.FillAmount();
    if (amount <= 0.0f) return;
    const Rect r = place.Local();
    Quad quad = CanvasQuad(place.World, r.XMin(), r.YMin(), r.XMax(), r.YMax());
    if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) return;
    quad = WithAspect(image, quad);
    const SpriteRef& sprite = image.GetSprite();
    ++last.Images;

    SDL_Texture* texture = nullptr;
    int tw = 0;
    int th = 0;
    SDL_Rect opaque{};
    SDL_Color tint = ToSdl(colour);
    if (sprite) {
        // Rasterised at the whole rectangle's size, so that a fill in progress keeps its raster.
        // A radial fill draws through geometry, which modulates anyway: no tinted raster for it.
        const bool radial =
            amount < 1.0f && method != Image::FillMethod::Horizontal && method != Image::FillMethod::Vertical;
        // The full sizes go along with the drawn ones, so that the cache knows the size a popup is
        // growing to or shrinking from.
        const SpriteCache::Raster raster =
            sprites.Get(*sprite, quad.Width(), quad.Height(), frame, radial ? untinted : tint,
                        FullSize(quad.Width(), place.Scale.x), FullSize(quad.Height(), place.Scale.y));
        texture = raster.Texture;
        tw = raster.Width;
        th = raster.Height;
        opaque = raster.Opaque;
        // With no texture the paint below is a plain fill, so the tint becomes the placeholder's
        // colour. An image without a sprite is likewise filled, with its own colour.
        if (!texture) tint = ToSdl(SpriteCache::Placeholder(*sprite) * colour);
        if (raster.Tinted) tint = untinted;
    }
    auto paint = [&](const Quad& q, TexturePart part) {
        if (texture)
            draw.Copy(texture, tw, th, q, part, tint, opaque);
        else
            draw.Fill(q, tint);
    };
    if (amount >= 1.0f) {
        paint(quad, {});
    } else if (method == Image::FillMethod::Horizontal) {
        // The quad and the texture are cut by the same fraction, so the picture is uncovered
        // rather than squeezed: 0.25 of a quad 200 wide shows the left quarter of the picture in
        // 50 pixels. The vertical fill grows from the bottom, as v runs upward.
        paint(quad.Part(0.0f, 0.0f, amount, 1.0f), {0.0f, 0.0f, amount, 1.0f});
    } else if (method == Image::FillMethod::Vertical) {
        paint(quad.Part(0.0f, 0.0f, 1.0f, amount), {0.0f, 0.0f, 1.0f, amount});
    } else {
        draw.Radial(texture, quad, amount, tint);
    }
}

// Lays the text out in pixels through the cache, then places the finished block in the rectangle
// in canvas units. As with labels, the group's alpha stays out of the request and goes into the
// modulation.
void SceneWalk::DrawText(const Text& text, float alpha, const Place& place) {
    const Color colour = text.GetColor();
    const float a = colour.a * alpha;
    if (a < invisible || text.GetText().empty()) return;
    const Rect local = place.Local();
    TextCache::Request request;
    request.Owner = &text;
    request.Revision = text.Revision();
    request.Text = &text.GetText();
    request.BaseSize = text.FontSize() * textScale;
    request.PixelsPerUnit = canvasScale;
    request.BaseColor = colour;
    // The wrap width and box height are in pixels, hence the canvas scale: a box 300 wide at scale
    // 2 wraps at 600.
    request.WrapWidth = local.width * canvasScale;
    request.Alignment =
        text.GetAlignment() == Text::Alignment::Left
            ? TextCache::Align::Left
            : (text.GetAlignment() == Text::Alignment::Right ? TextCache::Align::Right : TextCache::Align::Center);
    request.SpriteAt = TextSprite;
    // Fitting by the text's own setting comes first. Otherwise a font of 20 with a text scale of
    // 1.5 asks for 30 and may shrink back to 20. With neither, no box height is set here.
    if (text.FitsToBox()) {
        request.MinSize = text.FitMinFontSize();
        request.BoxHeight = local.height * canvasScale;
    } else if (textScale > 1.0f) {
        // Grown, it shrinks back towards its own size where its box is full, and is never cut.
        request.MinSize = text.FontSize();
        request.BoxHeight = local.height * canvasScale;
        request.Ellipsis = false;
    }
    const TextCache::Block block = texts.Get(request, frame);
    if (!block.Texture) return;
    const float w = static_cast<float>(block.Width) / canvasScale;
    const float h = static_cast<float>(block.Height) / canvasScale;
    // Centred unless the alignment says otherwise: a block 80 wide in a box of 200 starts 60 in. A
    // block larger than its box gives a negative offset and sticks out equally on both sides. The
    // vertical place is centred for all alignments.
    float x = local.x + (local.width - w) * 0.5f;
    if (request.Alignment == TextCache::Align::Left) x = local.x;
    if (request.Alignment == TextCache::Align::Right) x = local.XMax() - w;
    const float y = local.y + (local.height - h) * 0.5f;
    const Transform::Matrix& m = place.World;
    const Quad quad = CanvasQuad(m, x, y, x + w, y + h);
    if (quad.OutsideOf(width, height) || quad.Width() < 0.25f || quad.Height() < 0.25f) return;
    ++last.Texts;
    draw.CopyInk(&text, block, quad, SDL_Color{255, 255, 255, Channel(a)});
}

}  // namespace Engine
