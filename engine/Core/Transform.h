#pragma once

#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Core/SceneRevision.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class GameObject;

// Position, Euler rotation (degrees) and scale relative to the parent, and the ordered list of children.
// Rotations compose as Z, then X, then Y (the order the original engine used).
class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* GetGameObject() const { return gameObject; }

    virtual Vector3 LocalPosition() const { return localPosition; }
    // The setters store what they are given but count a move only when the value differs (a tween or a layout
    // that sets the same value every frame moves nothing).
    virtual void SetLocalPosition(Vector3 value) { Change(localPosition, value); }
    // Euler angles as reported: each in [0, 360).
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees) { Change(localEuler, degrees); }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value) { Change(localScale, value); }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // Product of the scales up the hierarchy (exact without rotations, approximate with them).
    Vector3 LossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return parent; }
    // Reparents; with worldPositionStays the world position (and, without rotations, scale) is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    Transform* Root();

    // A descendant by path of names ("panel/okButton"), each step a direct child.
    Transform* Find(std::string_view path) const;
    // The first descendant of that name, depth first.
    Transform* FindDeep(std::string_view name) const;

    struct Matrix {
        float m[3][4];  // rows: x, y, z; columns: the three axes and the translation
        Vector3 MultiplyPoint(Vector3 p) const;
    };
    // Worked out once and kept until this transform, an ancestor or the line between them changes.
    Matrix LocalToWorldMatrix() const;
    // The local matrix with the given local position (walks down the tree that know it already use this).
    Matrix LocalMatrixAt(Vector3 position) const;
    // outer applied after inner.
    static Matrix Compose(const Matrix& outer, const Matrix& inner);

private:
    friend class Component;
    friend class GameObject;
    friend class World;

    // Adds to the count of components of this subtree that decide hits, here and up to the root.
    void AddHitHolders(int count);

protected:
    // A stored value of the placement is set: a change of its bits forgets what was worked out from it, and a change
    // of its value counts for the hits it can move.
    template <class V>
    void Change(V& field, V value) {
        // Nothing worked out to forget and nothing below deciding a hit: there is nobody to tell.
        if (!placed && hitHolders == 0) {
            field = value;
            return;
        }
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        const bool moved = hitHolders > 0 && !(field == value);
        field = value;
        Forget();
        if (moved) Moved();
    }
    // Counts a change of placement for the raycasts it can move (something below decides a hit).
    void Moved() const;
    // Drops the worked-out placement of this transform and of its subtree. A transform keeps one only while its
    // parent does, so the walk stops where nothing is known.
    void Forget() const {
        if (!placed) return;
        ForgetSubtree();
    }
    // Works out the placement of the ancestors, then this one's.
    void EnsurePlaced() const;
    // Works this transform's placement out from its own values and its parent's, which is known.
    virtual void Place() const;

    GameObject* gameObject;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{};
    Vector3 localEuler{};
    Vector3 localScale{1.0f, 1.0f, 1.0f};
    // Components on this object and below that decide hits (Component::SetDecidesHits).
    int hitHolders = 0;

private:
    void ForgetSubtree() const;

    // The placement as last worked out. The product up to the root is still formed from this transform upward,
    // one parent at a time, so a kept matrix has the very bits a fresh walk makes (the drawing reads it).
    mutable bool placed = false;
    mutable Matrix localMatrix{};
    mutable Matrix worldMatrix{};
    mutable Vector3 worldPosition{};
    mutable Vector3 lossyScale{};
};

}  // namespace Engine
