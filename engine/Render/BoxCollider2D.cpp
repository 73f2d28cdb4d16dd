/*
 * Finds the box under a point in the world. Enabling a collider enters it in a process-wide
 * registry, disabling or destroying it takes it out, and the lookup scans the entries, working out
 * each box afresh from its object's transform.
 */
#include "engine/Render/BoxCollider2D.h"

#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Core/World.h"
#include "engine/Render/EnabledRegistry.h"

namespace Engine {

namespace {
Detail::EnabledRegistry<BoxCollider2D>& Colliders() {
    static Detail::EnabledRegistry<BoxCollider2D> registry;
    return registry;
}
}  // namespace

BoxCollider2D::BoxCollider2D() : serial(Detail::NextCreationSerial()) {
    SetDecidesHits(true);
}

BoxCollider2D::~BoxCollider2D() {
    // Leaves no dangling pointer in the registry, and does nothing if the collider is already out.
    Colliders().Remove(this);
}

Rect BoxCollider2D::WorldBounds() const {
    const Transform* t = GetTransform();
    const Vector3 position = t->Position();
    const Vector3 scale = t->LossyScale();
    const Vector2 centre{position.x + offset.x * scale.x, position.y + offset.y * scale.y};
    // A mirrored object keeps a positive extent: size 2 at scale -1.5 is 3 wide, while the offset
    // above keeps the sign and flips sides.
    const Vector2 extent{size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
    return Rect(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f, extent.x, extent.y);
}

BoxCollider2D* BoxCollider2D::TopmostAt(Vector2 worldPoint) {
    const World* world = World::Current();
    BoxCollider2D* best = nullptr;
    float bestZ = 0.0f;
    // Entries are in creation order, so "<=" lets a later collider at the same depth win.
    for (const auto& entry : Colliders().Entries()) {
        BoxCollider2D* c = entry.Item;
        const GameObject* go = c->GetGameObject();
        if (go->GetWorld() != world || go->IsDestroyed() || !c->ContainsWorldPoint(worldPoint)) continue;
        const float z = c->GetTransform()->Position().z;
        // The first hit wins at any depth, so bestZ's starting 0 is never compared.
        if (!best || z <= bestZ) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

void BoxCollider2D::OnEnable() {
    Colliders().Add(this, serial);
}

void BoxCollider2D::OnDisable() {
    Colliders().Remove(this);
}

}  // namespace Engine
