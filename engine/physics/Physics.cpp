/*
 * Static front to the running PhysicsSystem: calls look up the current one and forward to it. With
 * no system, queries return false or an empty list and switches do nothing, so callers need no
 * check of their own. MovingBody::Announce takes the same route.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) {
        // Clears what an earlier query left, so a caller that reuses hit does not read an old
        // collider after a miss.
        hit = RaycastHit{};
        return false;
    }
    return s->Raycast(ray, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit hit;
    // The details are thrown away; the full closest-hit query runs all the same.
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->RaycastAll(ray, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->OverlapSphere(center, radius, layerMask, q) : std::vector<Collider*>{};
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SetIgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s && s->IgnoresCollision(a, b);
}

// The layer table lives in the system's world, so a call made while no system exists is lost
// rather than kept for later.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SetIgnoreLayers(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s && s->IgnoresLayers(layerA, layerB);
}

// SyncAll also poses static colliders, which SyncIfStale leaves out, so a static object that was
// moved needs this call.
void Physics::SyncTransforms() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SyncAll();
}

} // namespace engine

#include "engine/physics/MovingBody.h"

namespace engine {
// Recomputes the mover hint of the colliders on go and its children. A MovingBody counts only
// while active and enabled, so gaining and losing one both need a call.
void MovingBody::Announce(GameObject& go) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->RefreshMovers(go);
}
} // namespace engine
