/*
 * Moves a capsule by handing the motion to the current PhysicsSystem, then keeps the touched sides
 * and the speed reached for later reads. SimpleMove goes through Move, so both leave the same
 * state behind.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

VORTELAK_COMPONENT(CharacterController);

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.inherit<Collider>()
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance);
}

int CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled()) return CollisionNone;
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return CollisionNone;
    // Taken before the sweep, so that velocity reflects what happened: asked for 0.2 units but
    // stopped after 0.1 in a 0.02 s frame, it gives 5, not 10.
    const Vector3 before = transform().position();
    if (glm::length(motion) >= minMoveDistance)
        flags_ = s->MoveCharacter(*this, motion);
    else
        flags_ = CollisionNone;
    const float dt = Time::delta();
    velocity_ = dt > 0 ? (transform().position() - before) / dt : Vector3(0);
    return flags_;
}

int CharacterController::SimpleMove(const Vector3& speed) { return Move(speed * Time::delta()); }

void CharacterController::EngineDisable(bool objectDeactivated) {
    // Without this a disabled controller would go on reporting its last speed.
    velocity_ = Vector3(0);
    Collider::EngineDisable(objectDeactivated);
}

} // namespace engine
