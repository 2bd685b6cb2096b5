#pragma once
// The physics world of one engine: Bullet's collision world holding every active collider, the
// rigid-body step, character sweeps and the trigger contacts with their moments.
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <vector>

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
struct PhysicsWorld;

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The running engine's physics system, or null.
    static PhysicsSystem* Current();

    int order() const override { return -100; }
    /// Moves colliders to their transforms, steps the rigid bodies, then reports trigger moments.
    void FixedStep(float dt) override;
    /// Reads settings["physics"]["ignoreLayerPairs"] (a list of [a, b] layer pairs).
    void SceneLoaded(Scene& scene) override;

    /// Closest hit within `maxDistance` units (capped at 20000) on the mask's layers; false on none.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q);
    /// Every collider the ray meets within `maxDistance` units, nearest first, one hit per collider.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                       QueryTriggerInteraction q);
    /// Colliders touching the sphere (radius in units, > 0), by instance id.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                         QueryTriggerInteraction q);

    /// Switches blocking and trigger moments between two colliders off (or back on).
    void SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool IgnoresCollision(const Collider& a, const Collider& b) const;
    /// Switches the layer pair (each 0 to 31; others are logged and skipped) off or back on.
    void SetIgnoreLayers(int a, int b, bool ignore);
    bool IgnoresLayers(int a, int b) const;
    /// True when the two colliders may block or touch each other (layers, ignored pairs, same body).
    bool CanInteract(const Collider& a, const Collider& b) const;

    /// Moves every collider to its transform now.
    void SyncAll();
    /// Moves the non-static colliders to their transforms once per frame and per fixed step.
    void SyncIfStale();
    /// Length in units a ray is cast over (at most 20000), or 0 when it casts nothing.
    float RayLength(const Ray& ray, float maxDistance);

    /// Number of colliders in the world and of trigger contacts from the last step (tests, bench).
    size_t colliderCount() const;
    size_t contactCount() const;

    // Used by the components themselves.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    /// Recomputes which colliders under `go` count as moving (after a body or agent comes or goes).
    void RefreshMovers(GameObject& go);
    /// Sweeps the controller by `motion`, sliding; returns the flags and fills the moved position.
    int MoveCharacter(CharacterController& cc, const Vector3& motion);
    /// Puts one collider at its transform's pose at once.
    void SyncCollider(Collider& c);

private:
    void StepBodies(float dt);
    void UpdateContacts();
    std::unique_ptr<PhysicsWorld> w_;
};

} // namespace engine
