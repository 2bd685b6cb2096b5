/*
 * Describes a capsule as a ColliderShape in local units, scale not yet applied; a changed radius,
 * height or direction makes the next SyncCollider rebuild the Bullet shape.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

VORTELAK_COMPONENT(CapsuleCollider);

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

} // namespace engine
