/*
 * Creates the two focus marks and binds them to the component that uses them. The tile mark is a
 * world object with a sprite drawn pixel by pixel in TileRing; the control mark is a canvas
 * element made of eight bars, four for each of two calls to Frame. Both show the same bright band
 * between dark edges, and the component gets plain references to the finished objects.
 */
#include "content/Screens/KeyboardFocus.h"

#include <algorithm>
#include <memory>

#include "content/UiBuilder.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/Texture.h"
#include "game/UI/KeyboardFocus.h"

namespace Content {

namespace Merge = Ostrel::Games::Merge;
using Engine::Color;
using Engine::GameObject;

namespace {

// A bright ring with a dark edge on both sides, so that it shows on the light tiles and the dark backdrop alike.
constexpr Color ringColour{1.0f, 0.84f, 0.12f, 1.0f};
constexpr Color edgeColour{0.08f, 0.06f, 0.2f, 1.0f};

Engine::SpriteRef TileRing() {
    constexpr int size = 100;
    auto pixels = std::make_shared<Engine::Texture>();
    pixels->Width = size;
    pixels->Height = size;
    // Zeroes every pixel, alpha included, so that whatever the loop skips stays transparent and
    // the tile shows through the ring.
    pixels->Pixels.assign(static_cast<size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The distance to the nearest edge decides the colour: 0 and 1 are dark, 2 to 9
            // bright, 10 and 11 dark, and from 12 on the pixel is skipped. Pixel (5, 50) has
            // distance 5 and is bright.
            const int inset = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (inset > 11) continue;
            const Color c = inset < 2 || inset > 9 ? edgeColour : ringColour;
            uint8_t* p = &pixels->Pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255.0f);
            p[1] = static_cast<uint8_t>(c.g * 255.0f);
            p[2] = static_cast<uint8_t>(c.b * 255.0f);
            p[3] = 255;
        }
    }
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->Name = "keyboard_tile_focus";
    sprite->Source = "keyboard_tile_focus";
    sprite->Size = {size, size};
    // As many pixels per unit as the picture is wide, so the ring measures one world unit whatever
    // size is chosen.
    sprite->PixelsPerUnit = size;
    sprite->Pixels = std::move(pixels);
    return sprite;
}

// One side of the control's ring: a bar along an edge of the ring, between the given offsets.
void Bar(GameObject* ring, const char* name, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
         Engine::Vector2 offsetMin, Engine::Vector2 offsetMax, Color colour) {
    GameObject* bar = Ui::Stretched(name, ring->GetTransform());
    Engine::RectTransform* rect = bar->GetRectTransform();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    // The bars lie over the control they mark, so they must not catch its taps.
    Ui::AddImage(bar, nullptr, colour)->SetRaycastTarget(false);
}

// Draws a hollow rectangle whose outer edge is inset units inside the ring and whose bars are
// thick units wide. The left and right bars run only between the top and bottom ones, so no corner
// is painted twice, which would show with a translucent colour.
void Frame(GameObject* ring, float inset, float thick, Color colour) {
    const float a = inset, b = inset + thick;
    Bar(ring, "top", {0.0f, 1.0f}, {1.0f, 1.0f}, {a, -b}, {-a, -a}, colour);
    Bar(ring, "bottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {a, a}, {-a, b}, colour);
    Bar(ring, "left", {0.0f, 0.0f}, {0.0f, 1.0f}, {a, b}, {b, -b}, colour);
    Bar(ring, "right", {1.0f, 0.0f}, {1.0f, 1.0f}, {-b, b}, {-a, -b}, colour);
}

}  // namespace

void BuildKeyboardFocus(GameObject* game, Engine::Transform* canvas) {
    auto* focus = game->AddComponent<Merge::KeyboardFocus>();

    GameObject* marker = GameObject::Create("keyboardTileFocus");
    auto* renderer = marker->AddComponent<Engine::SpriteRenderer>();
    renderer->SetSprite(TileRing());
    // Over every piece on the board, under a dragged one.
    renderer->SetSortingOrder(999);
    focus->tileMarker = marker;

    GameObject* ring = Ui::Stretched("keyboardFocusRing", canvas);
    // The dark frame covers 0 to 12 and the bright one 3 to 9, which leaves 3 dark units on either
    // side. The bright frame has to come second to be drawn on top.
    Frame(ring, 0.0f, 12.0f, edgeColour);
    Frame(ring, 3.0f, 6.0f, ringColour);
    focus->controlRing = ring;
}

}  // namespace Content
