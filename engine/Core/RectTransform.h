#pragma once

#include "engine/Core/Transform.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// The transform of an element of the UI canvas: a rectangle placed by anchors (fractions of the
// parent's rectangle), a pivot, an anchored position and a size delta, in canvas units.
class RectTransform : public Transform {
public:
    using Transform::Transform;

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 Pivot() const { return pivot; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    Vector2 SizeDelta() const { return sizeDelta; }
    // As with the transform's setters, a set to an equal value stores it and counts no change.
    void SetAnchorMin(Vector2 v) { Set(anchorMin, v); }
    void SetAnchorMax(Vector2 v) { Set(anchorMax, v); }
    void SetAnchors(Vector2 min, Vector2 max) {
        Set(anchorMin, min);
        Set(anchorMax, max);
    }
    void SetPivot(Vector2 v) { Set(pivot, v); }
    void SetAnchoredPosition(Vector2 v) { Set(anchoredPosition, v); }
    void SetSizeDelta(Vector2 v) { Set(sizeDelta, v); }

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // Convenience: anchors and pivot at one point, a fixed size and a position.
    void Place(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivotPoint = {0.5f, 0.5f});
    // Stretch over the whole parent, with optional insets.
    void Stretch(Vector2 insetMin = {}, Vector2 insetMax = {});

    // The rectangle in the parent's rectangle space (relative to the parent's pivot), given the parent size.
    Rect LocalRect(Vector2 parentSize) const;
    // The size this element gets inside its parent element (the root uses the canvas size).
    Vector2 ResolvedSize() const;
    // ResolvedSize and LocalPosition given the parent rectangle (null when the parent is none) and its resolved size,
    // for walks down the tree that carry them instead of climbing up from every element.
    Vector2 ResolvedSizeWithin(const RectTransform* parentRect, Vector2 parentSize) const;
    Vector3 LocalPositionWithin(const RectTransform* parentRect, Vector2 parentSize) const;
    // The rectangle in local space (relative to this element's pivot).
    Rect LocalRectInSelf() const;
    // The four corners in canvas space (lower-left, upper-left, upper-right, lower-right), through
    // every position, rotation and scale of the hierarchy.
    void WorldCorners(Vector3 corners[4]) const;
    // Whether a canvas-space point lies inside the rectangle (inverse-mapped through the hierarchy).
    // Inside the rectangle, or within margin of it on each side (a touch area larger than the picture).
    bool ContainsCanvasPoint(Vector2 point, Vector2 margin = {}) const;

    // The pivot's position in the parent's space follows from the anchors and the anchored position;
    // setting it moves the anchored position. z is kept as given.
    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 value) override;

    // The canvas marks its own root: its size is the canvas size and its lower-left corner the origin.
    void SetCanvasRoot(Vector2 canvasSize);
    bool IsCanvasRoot() const { return canvasRoot; }

protected:
    void Place() const override;

private:
    RectTransform* ParentRect() const;
    void Set(Vector2& field, Vector2 value) { Change(field, value); }

    bool canvasRoot = false;
    Vector2 rootSize{};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};
    mutable Vector2 resolvedSize{};  // kept with the rest of the placement
};

}  // namespace Engine
