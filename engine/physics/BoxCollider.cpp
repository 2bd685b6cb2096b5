/*
 * Hands the box's full size to the physics system as a ColliderShape and adds it to the reflected
 * fields.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

VORTELAK_COMPONENT(BoxCollider);

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.inherit<Collider>().field("size", &BoxCollider::size);
}

} // namespace engine
