/*
 * Ties a collider's time in the physics world to its enabled state: enabling adds it to the
 * current PhysicsSystem, and disabling or destruction removes it through the stored system_.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

VORTELAK_COMPONENT(Collider);

Collider::~Collider() {
    // RemoveCollider clears system_, so a collider already disabled is not removed twice.
    if (system_) system_->RemoveCollider(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

int Collider::layer() const { return gameObject().layer; }

Rigidbody* Collider::attachedRigidbody() const {
    // With no Rigidbody alive, the search through the parents is skipped.
    if (Rigidbody::liveCount() == 0) return nullptr;
    return gameObject().GetComponentInParent<Rigidbody>();
}

Vector3 Collider::worldCenter() const { return transform().TransformPoint(center); }

void Collider::EngineEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->AddCollider(*this);
    Component::EngineEnable();
}

void Collider::EngineDisable(bool objectDeactivated) {
    if (system_) system_->RemoveCollider(*this);
    Component::EngineDisable(objectDeactivated);
}

} // namespace engine
