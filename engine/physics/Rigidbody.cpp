/*
 * Ties a rigid body to the physics system: enabling adds it, disabling or destruction takes it out
 * again, and a non-null system_ marks the time in between. Nothing in these methods assigns
 * system_, they just test it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

VORTELAK_COMPONENT(Rigidbody);

Rigidbody::Rigidbody() { live_.fetch_add(1, std::memory_order_relaxed); }

Rigidbody::~Rigidbody() {
    if (system_) system_->RemoveBody(*this);
    live_.fetch_sub(1, std::memory_order_relaxed);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("velocity", &Rigidbody::velocity_);
}

Vector3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::MovePosition(const Vector3& p) {
    transform().SetPosition(p);
    // Without this the colliders would wait for a later sync, and a query before that could still
    // meet them at the old place.
    if (system_)
        for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) system_->SyncCollider(*c);
}

void Rigidbody::EngineEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->AddBody(*this);
    Component::EngineEnable();
}

void Rigidbody::EngineDisable(bool objectDeactivated) {
    if (system_) {
        // Copied first, so RefreshMovers can be called whatever RemoveBody does to system_.
        PhysicsSystem* s = system_;
        s->RemoveBody(*this);
        s->RefreshMovers(gameObject());
    }
    Component::EngineDisable(objectDeactivated);
}

} // namespace engine
