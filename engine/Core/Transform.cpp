/*
 * Keeps a tree of local positions, angles and scales and works out world placement only when it is
 * read. A change drops the kept placement of the transform and what lies below it, and the next
 * read goes through EnsurePlaced, which places ancestors first. LocalPosition and Place are
 * virtual, so a rectangle can derive its position differently and still use the same matrices.
 * Changes of parent or order also keep the scene's root list, the hit-holder counts and the scene
 * revision in step.
 */
#include "engine/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"

namespace Engine {

namespace {
float Normalize360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which has to read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

using Matrix = Transform::Matrix;

// Applies b first, then a. The missing fourth row counts as 0 0 0 1, which is why a's translation
// enters only in the last column.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            if (j == 3) v += a.m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

// Inverse of an affine 3x4 matrix; a singular one (a zero scale) maps everything to the origin.
Matrix Inverse(const Matrix& a) {
    const float(&m)[3][4] = a.m;
    float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    // The finite check also catches overflow and NaN, which would otherwise spread into every
    // entry.
    if (det == 0.0f || !std::isfinite(det)) return r;
    float inv = 1.0f / det;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    // The inverse translation is the old one taken through the inverse rotation and scale,
    // negated. Scale 2 with offset 10 inverts to 0.5 and -5, so 14 maps back to 2.
    for (int i = 0; i < 3; ++i) r.m[i][3] = -(r.m[i][0] * m[0][3] + r.m[i][1] * m[1][3] + r.m[i][2] * m[2][3]);
    return r;
}
}  // namespace

Vector3 Transform::Matrix::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Transform::LocalEulerAngles() const {
    // The stored angles can lie outside 0 to 360; only this read brings them into range.
    return {Normalize360(localEuler.x), Normalize360(localEuler.y), Normalize360(localEuler.z)};
}

void Transform::Moved() const {
    // A UI element, or a plain object inside a UI subtree, moves the UI's hit; anything else the world's.
    for (const Transform* t = this; t; t = t->parent)
        if (t->gameObject->GetRectTransform()) {
            SceneRevision::BumpUI();
            return;
        }
    SceneRevision::BumpWorld();
}

void Transform::ForgetSubtree() const {
    // A placed transform must have placed ancestors, because EnsurePlaced stops at the first flag
    // it finds set. Dropping one therefore has to drop its descendants as well.
    placed = false;
    for (const Transform* child : children) child->Forget();
}

void Transform::AddHitHolders(int count) {
    // Each count covers the transform itself and all below it, so a change has to reach every
    // ancestor. A negative count takes holders away.
    for (Transform* t = this; t; t = t->parent) t->hitHolders += count;
}

void Transform::EnsurePlaced() const {
    if (placed) return;
    // Place reads the parent's matrices and size, so the parent has to be current first.
    if (parent) parent->EnsurePlaced();
    Place();
    placed = true;
}

void Transform::Place() const {
    const Vector3 local = LocalPosition();
    localMatrix = LocalMatrixAt(local);
    Matrix m = localMatrix;
    Vector3 s = localScale;
    for (const Transform* t = parent; t; t = t->parent) {
        // Each step puts the next ancestor's matrix outside the product so far. It reads the kept
        // local matrices, which are valid because the ancestors are already placed.
        m = Multiply(t->localMatrix, m);
        // World scale is the plain product of the local scales, with rotation left out: 3 under a
        // parent of 2 gives 6.
        s = Vector3::Scale(s, t->localScale);
    }
    worldMatrix = m;
    lossyScale = s;
    worldPosition = parent ? parent->worldMatrix.MultiplyPoint(local) : local;
}

Transform::Matrix Transform::Compose(const Matrix& outer, const Matrix& inner) {
    return Multiply(outer, inner);
}

Transform::Matrix Transform::LocalMatrixAt(Vector3 p) const {
    constexpr float toRad = std::numbers::pi_v<float> / 180.0f;
    const Vector3 s = localScale;
    Matrix r{};
    // Without tilt about x or y, at most one sine and cosine are needed, and with no rotation at
    // all the entries are exact.
    if (localEuler.x == 0.0f && localEuler.y == 0.0f) {
        // The common case (2D): a rotation about z only.
        float c = 1.0f, sn = 0.0f;
        if (localEuler.z != 0.0f) {
            c = std::cos(localEuler.z * toRad);
            sn = std::sin(localEuler.z * toRad);
        }
        // Scaling the columns makes scale act before rotation. At 90 degrees with scale (2, 1),
        // the point (1, 0) goes to (0, 2).
        r.m[0][0] = c * s.x;
        r.m[0][1] = -sn * s.y;
        r.m[0][2] = 0.0f;
        r.m[1][0] = sn * s.x;
        r.m[1][1] = c * s.y;
        r.m[1][2] = 0.0f;
        r.m[2][0] = 0.0f;
        r.m[2][1] = 0.0f;
        r.m[2][2] = s.z;
    } else {
        const float cx = std::cos(localEuler.x * toRad), sx = std::sin(localEuler.x * toRad);
        const float cy = std::cos(localEuler.y * toRad), sy = std::sin(localEuler.y * toRad);
        const float cz = std::cos(localEuler.z * toRad), sz = std::sin(localEuler.z * toRad);
        // R = Ry * Rx * Rz
        const float rot[3][3] = {
            {cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
            {cx * sz, cx * cz, -sx},
            {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx},
        };
        // Columns are scaled as in the flat case, so both branches apply scale first.
        for (int i = 0; i < 3; ++i) {
            r.m[i][0] = rot[i][0] * s.x;
            r.m[i][1] = rot[i][1] * s.y;
            r.m[i][2] = rot[i][2] * s.z;
        }
    }
    r.m[0][3] = p.x;
    r.m[1][3] = p.y;
    r.m[2][3] = p.z;
    return r;
}

Transform::Matrix Transform::LocalToWorldMatrix() const {
    EnsurePlaced();
    return worldMatrix;
}

Vector3 Transform::Position() const {
    EnsurePlaced();
    return worldPosition;
}

void Transform::SetPosition(Vector3 world) {
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    // The world point is taken into the parent's space, where local positions are measured. If the
    // parent's matrix has no inverse, the result is the local origin.
    SetLocalPosition(parent->InverseTransformPoint(world));
}

Vector3 Transform::LossyScale() const {
    EnsurePlaced();
    return lossyScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return LocalToWorldMatrix().MultiplyPoint(local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Inverse(LocalToWorldMatrix()).MultiplyPoint(world);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // A cycle would make every walk up the parents endless. IsChildOf does not count the transform
    // itself, so that case is tested separately.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Log::Error("SetParent: '" + gameObject->Name() + "' cannot become a child of its own descendant");
        return;
    }
    if (gameObject->IsDestroyed() || (newParent && newParent->gameObject->IsDestroyed())) return;
    // The side it leaves and the side it joins: a world object moved between world parents leaves the UI's hit alone.
    SceneRevision::BumpFor(gameObject->InUISubtree());

    // World position and scale depend on the old parent, so they are read before the link is cut.
    const Vector3 worldPos = Position();
    const Vector3 worldScale = LossyScale();
    World* world = gameObject->world;

    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // The old ancestors lose the whole subtree's holders, and the new ones gain the same
        // number below.
        parent->AddHitHolders(-hitHolders);
    } else {
        world->RemoveRoot(gameObject);
    }
    // Read while the old parent is still linked, so an object that becomes a root can stay in its
    // scene.
    Scene* scene = gameObject->GetScene();
    Forget();
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
        parent->AddHitHolders(hitHolders);
        // A child stores no scene of its own; the pointer is cleared when it stops being a root.
        gameObject->scene = nullptr;
    } else {
        world->AddRoot(scene ? scene : world->activeScene, gameObject);
    }
    SceneRevision::BumpFor(gameObject->InUISubtree());

    if (worldPositionStays) {
        SetPosition(worldPos);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 becomes
        // 3 locally. Under a parent scale of 0 no local value could do that, so the world value is
        // stored as it is. The local angles are left alone.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                      safeDiv(worldScale.z, parentScale.z)};
        // localScale was assigned directly, after SetPosition, so any placement kept since then
        // has to go.
        Forget();
    }
    // Activity follows the new parent, so it is refreshed once the links are in place. A root
    // counts as having an active parent.
    world->RefreshActive(gameObject, parent ? parent->gameObject->ActiveInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent) {
        list = &parent->children;
    } else if (Scene* scene = gameObject->GetScene()) {
        // The scene lists its roots as game objects, so their transforms are collected for the
        // search below.
        for (GameObject* root : scene->roots) roots.push_back(root->GetTransform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    // Moving to the place it already has (SetAsLastSibling on the last one) changes no order and counts nothing.
    auto place = [&](auto& list, auto* item) {
        const auto old = std::find(list.begin(), list.end(), item);
        const int from = static_cast<int>(old - list.begin());
        if (old != list.end()) list.erase(old);
        // The index counts positions after the item has been taken out, and the list's size is
        // allowed as the end. Moving A to 2 in A, B, C leaves B, C and then gives B, C, A.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, item);
        if (index != from) gameObject->CountChange();
    };
    if (parent) {
        place(parent->children, this);
    } else if (Scene* scene = gameObject->GetScene()) {
        place(scene->roots, gameObject);
    }
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to it, so a large number that fits an int is enough.
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = parent; t; t = t->parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

// Walks down one name per step. The first child with a matching name is taken and there is no
// going back: if two children are called a and only the second holds b, "a/b" gives null. An empty
// path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty steps are skipped, so "a//b" and "/a/b" mean the same as "a/b".
        if (step.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : current->children) {
            if (child->gameObject->Name() == step) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Searches depth first, so a match deep under the first child comes before the second child
// itself. The transform it starts from is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* child : children) {
        if (child->gameObject->Name() == name) return child;
        if (Transform* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

}  // namespace Engine
