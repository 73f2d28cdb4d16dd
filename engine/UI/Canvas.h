#pragma once

#include <vector>

#include <cstdint>

#include "engine/Core/Component.h"
#include "engine/Core/SceneRevision.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// The root of the UI, drawn over the world in hierarchy order. The 1080 x 1920 reference fits inside the screen:
// the canvas keeps the reference height on screens of 9:16 and wider (gaining width) and the reference width on
// narrower ones (gaining height), so the extra room goes to the long side.
// It must sit on a UI object (GameObject::CreateUI), normally a root of its scene.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;

    // Canvas size and scale for the current screen.
    Vector2 Size() const;
    float ScaleFactor() const;
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;

    // Marks the object's RectTransform as the canvas root at the screen's current size.
    void RefreshRoot();

    void Awake() override;
    void LateUpdate() override;

    // Canvases draw in ascending sorting order (ties: the one made first draws first); the topmost takes
    // pointer events first. A loading cover sits above the game's own UI this way.
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) {
        if (value != sortingOrder) SceneRevision::BumpUI();
        sortingOrder = value;
    }

    // Every text on the canvas drawn this many times its own size (a player's larger text). A grown text keeps to
    // its rectangle: where the rectangle is too small it is drawn as large as fits, never under its own size.
    float TextScale() const { return textScale; }
    void SetTextScale(float value) {
        if (value != textScale) SceneRevision::BumpUI();
        textScale = value;
    }

    // The first enabled canvas of the current world in creation order.
    static Canvas* Main();
    // The current world's enabled canvases in drawing order.
    static void InDrawOrder(std::vector<Canvas*>& out);
    // Orders canvases for drawing by sorting order, keeping the given order among equals; allocates nothing,
    // as it runs every frame over a handful of canvases.
    static void SortForDrawing(std::vector<Canvas*>& canvases);
    void OnEnable() override;
    void OnDisable() override;

private:
    int sortingOrder = 0;
    float textScale = 1.0f;
    uint64_t serial;  // creation order, for Main()
};

template <>
inline constexpr uint16_t KindOf<Canvas> = Component::CanvasKind;

}  // namespace Engine
