#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Backends/Sdl/DrawPrimitives.h"
#include "engine/Backends/Sdl/Quad.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Backends/Sdl/SpriteCache.h"
#include "engine/Backends/Sdl/TextCache.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/CanvasGroup.h"

namespace Engine {

class Canvas;
class Component;
class GameObject;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
class TextLabel;
class World;

// The walk of a world's scenes into drawings: its sprites and text labels in sorting order (ties in hierarchy
// order) through the main camera, then every enabled canvas by its sorting order, each in hierarchy order.
class SceneWalk {
public:
    SceneWalk(SpriteCache& sprites, TextCache& texts, DrawPrimitives& draw, SdlRenderer::Counters& counters)
        : sprites(sprites), texts(texts), draw(draw), last(counters) {}

    // Records the world's frame on a screen of width x height: its background, then all it shows.
    void Walk(World& world, float width, float height, int64_t frame);

    // Asks the sprite cache to make ahead the pictures of the hidden parts of the canvases last walked (a popup
    // not open), at the size they have standing still.
    void WarmHidden();

    // What the world draws through its camera, and the canvases that draw after it.
    struct WorldItem {
        int Order;
        uint32_t Sequence;  // hierarchy order, for ties
        Component* Drawable;
        bool Label;
    };
    struct Gathered {
        std::vector<WorldItem> Items;   // in drawing order
        std::vector<Canvas*> Canvases;  // in drawing order
    };
    // Fills `into` (kept between frames: no allocation once it has grown) with the world's active drawables.
    static void Gather(World& world, Gathered& into);

private:
    static void Collect(GameObject* go, Gathered& into, uint32_t& sequence);
    void DrawSprite(const SpriteRenderer& renderer);
    void DrawLabel(const TextLabel& label);
    void DrawCanvas(Canvas& canvas);
    // Where an element stands, worked out on the way down the tree: each element composes its own place with
    // its parent's once, instead of walking up to the canvas for every picture and text.
    struct Place {
        Transform::Matrix World{};
        const RectTransform* Rect = nullptr;  // null under a plain transform
        Vector2 Size{};                       // the rectangle's resolved size
        // The local scales multiplied from the canvas down: a popup's panel growing in or shrinking away draws
        // its pictures at this part of the size they have when it stands still.
        Vector2 Scale{1.0f, 1.0f};
        // The rectangle in its own space (about its pivot).
        Engine::Rect Local() const;
    };
    void DrawElement(const GameObject* go, CanvasGroup::State parent, const Place* parentPlace);
    void DrawImage(const Image& image, float alpha, const Place& place);
    // Where the child stands within its parent's place.
    static Place PlaceOf(const GameObject* go, const Place* parentPlace);
    void WarmElement(const GameObject* go, const Place* parentPlace, bool hidden);
    // The part of the image's quad its picture fills when it keeps its aspect.
    static Quad WithAspect(const Image& image, Quad quad);
    void DrawText(const Text& text, float alpha, const Place& place);

    SDL_FPoint WorldToScreen(Vector3 p) const {
        return {(p.x - eye.x) * pixelsPerUnit + width * 0.5f, height * 0.5f - (p.y - eye.y) * pixelsPerUnit};
    }
    SDL_FPoint CanvasToScreen(Vector3 p) const { return {p.x * canvasScale, height - p.y * canvasScale}; }
    // The rectangle (x0, y0)-(x1, y1) of an object's own space on the screen, through the camera or the canvas.
    Quad WorldQuad(const Transform::Matrix& m, float x0, float y0, float x1, float y1) const {
        return {{WorldToScreen(m.MultiplyPoint({x0, y0, 0.0f})), WorldToScreen(m.MultiplyPoint({x0, y1, 0.0f})),
                 WorldToScreen(m.MultiplyPoint({x1, y1, 0.0f})), WorldToScreen(m.MultiplyPoint({x1, y0, 0.0f}))}};
    }
    Quad CanvasQuad(const Transform::Matrix& m, float x0, float y0, float x1, float y1) const {
        return {{CanvasToScreen(m.MultiplyPoint({x0, y0, 0.0f})), CanvasToScreen(m.MultiplyPoint({x0, y1, 0.0f})),
                 CanvasToScreen(m.MultiplyPoint({x1, y1, 0.0f})), CanvasToScreen(m.MultiplyPoint({x1, y0, 0.0f}))}};
    }

    SpriteCache& sprites;
    TextCache& texts;
    DrawPrimitives& draw;
    SdlRenderer::Counters& last;

    // Per frame.
    int64_t frame = 0;
    float width = 1.0f;
    float height = 1.0f;
    Vector3 eye{};
    float pixelsPerUnit = 1.0f;
    float canvasScale = 1.0f;
    float textScale = 1.0f;
    Gathered gathered;
};

}  // namespace Engine
