/*
 * Turns anchors, pivot, anchored position and size delta into a size and a pivot position inside
 * the parent's rectangle, then lets the base transform build the matrices from them. Sizes resolve
 * from the top down, because an element's size and position both depend on its parent's resolved
 * size. Field changes go through Set, while the canvas root takes its size from outside and
 * ignores its anchors.
 */
#include "engine/Core/RectTransform.h"

#include <algorithm>

#include "engine/Core/GameObject.h"

namespace Engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

// Null for a root and also under a parent that has no rectangle; the size is then sizeDelta alone.
RectTransform* RectTransform::ParentRect() const {
    return Parent() ? Parent()->GetGameObject()->GetRectTransform() : nullptr;
}

Vector2 RectTransform::OffsetMin() const {
    return anchoredPosition - Mul(sizeDelta, pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition + Mul(sizeDelta, Vector2{1.0f, 1.0f} - pivot);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - OffsetMin();
    Set(sizeDelta, sizeDelta - offset);
    Set(anchoredPosition, anchoredPosition + Mul(offset, Vector2{1.0f, 1.0f} - pivot));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - OffsetMax();
    Set(sizeDelta, sizeDelta + offset);
    Set(anchoredPosition, anchoredPosition + Mul(offset, pivot));
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivotPoint) {
    Set(anchorMin, anchor);
    Set(anchorMax, anchor);
    Set(sizeDelta, size);
    Set(anchoredPosition, position);
    Set(pivot, pivotPoint);
}

// The size delta is what the insets take off the parent's size, and the centred pivot moves by
// half their difference. Insets of 10 left and 30 right in a parent 200 wide give width 160 and
// position -10, which spans -90 to 70.
void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    Set(anchorMin, {0.0f, 0.0f});
    Set(anchorMax, {1.0f, 1.0f});
    Set(pivot, {0.5f, 0.5f});
    Set(sizeDelta, -(insetMin + insetMax));
    Set(anchoredPosition, (insetMin - insetMax) * 0.5f);
}

void RectTransform::SetCanvasRoot(Vector2 canvasSize) {
    // The canvas sets this every frame: only a real change counts.
    if (canvasRoot && rootSize.x == canvasSize.x && rootSize.y == canvasSize.y) return;
    SceneRevision::BumpUI();
    canvasRoot = true;
    rootSize = canvasSize;
    // These fields are written without Set, so the kept placement has to be dropped here.
    Forget();
}

void RectTransform::Place() const {
    const RectTransform* p = ParentRect();
    // The parent's kept size is read directly, which relies on EnsurePlaced having placed the
    // parent first. Equal anchors cancel the parent's part and leave sizeDelta.
    resolvedSize = canvasRoot ? rootSize : p ? Mul(anchorMax - anchorMin, p->resolvedSize) + sizeDelta : sizeDelta;
    Transform::Place();
}

Vector2 RectTransform::ResolvedSize() const {
    EnsurePlaced();
    return resolvedSize;
}

Vector2 RectTransform::ResolvedSizeWithin(const RectTransform* p, Vector2 parentSize) const {
    if (canvasRoot) return rootSize;
    if (!p) return sizeDelta;
    return Mul(anchorMax - anchorMin, parentSize) + sizeDelta;
}

Vector3 RectTransform::LocalPositionWithin(const RectTransform* p, Vector2 ps) const {
    const float z = Transform::LocalPosition().z;
    // Puts the root's lower-left corner at the origin: a width of 800 with pivot 0.5 places the
    // pivot at 400.
    if (canvasRoot) return {rootSize.x * pivot.x, rootSize.y * pivot.y, z};
    if (!p) return {anchoredPosition.x, anchoredPosition.y, z};
    // Anchors are measured from the parent's lower-left corner, but positions from its pivot. In a
    // parent 200 wide with pivot 0.5 that corner is at -100, so anchors at 0 and an anchored
    // position of 30 give -70.
    const Vector2 parentMin = -Mul(p->pivot, ps);
    const Vector2 a0 = parentMin + Mul(anchorMin, ps);
    const Vector2 a1 = parentMin + Mul(anchorMax, ps);
    const Vector2 pos = a0 + Mul(a1 - a0, pivot) + anchoredPosition;
    return {pos.x, pos.y, z};
}

Rect RectTransform::LocalRect(Vector2 parentSize) const {
    Vector2 size = Mul(anchorMax - anchorMin, parentSize) + sizeDelta;
    Vector3 p = LocalPosition();
    return Rect(p.x - pivot.x * size.x, p.y - pivot.y * size.y, size.x, size.y);
}

Rect RectTransform::LocalRectInSelf() const {
    Vector2 size = ResolvedSize();
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Vector3 RectTransform::LocalPosition() const {
    const float z = Transform::LocalPosition().z;
    if (canvasRoot) return {rootSize.x * pivot.x, rootSize.y * pivot.y, z};
    const RectTransform* p = ParentRect();
    if (!p) return {anchoredPosition.x, anchoredPosition.y, z};
    const Vector2 ps = p->ResolvedSize();
    const Vector2 parentMin = -Mul(p->pivot, ps);
    const Vector2 a0 = parentMin + Mul(anchorMin, ps);
    const Vector2 a1 = parentMin + Mul(anchorMax, ps);
    const Vector2 pos = a0 + Mul(a1 - a0, pivot) + anchoredPosition;
    return {pos.x, pos.y, z};
}

void RectTransform::SetLocalPosition(Vector3 value) {
    const Vector3 current = LocalPosition();
    Set(anchoredPosition, anchoredPosition + Vector2{value.x - current.x, value.y - current.y});
    // The base keeps z only; x and y come from the anchors on every read.
    Transform::SetLocalPosition({0.0f, 0.0f, value.z});
}

void RectTransform::WorldCorners(Vector3 corners[4]) const {
    const Rect r = LocalRectInSelf();
    const Matrix m = LocalToWorldMatrix();
    corners[0] = m.MultiplyPoint({r.XMin(), r.YMin(), 0.0f});
    corners[1] = m.MultiplyPoint({r.XMin(), r.YMax(), 0.0f});
    corners[2] = m.MultiplyPoint({r.XMax(), r.YMax(), 0.0f});
    corners[3] = m.MultiplyPoint({r.XMax(), r.YMin(), 0.0f});
}

bool RectTransform::ContainsCanvasPoint(Vector2 point, Vector2 margin) const {
    // Testing in local space lets one upright rectangle serve under any rotation. The margin is in
    // local units too, so at scale 2 a margin of 10 covers 20 canvas units.
    const Vector3 local = InverseTransformPoint({point.x, point.y, 0.0f});
    return LocalRectInSelf().Grown(margin).Contains({local.x, local.y});
}

}  // namespace Engine
