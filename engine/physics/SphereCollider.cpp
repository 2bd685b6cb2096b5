/*
 * Describes a sphere by its kind and its radius in local units, and reflects the radius beside
 * Collider's own fields.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

VORTELAK_COMPONENT(SphereCollider);

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.inherit<Collider>().field("radius", &SphereCollider::radius);
}

} // namespace engine
