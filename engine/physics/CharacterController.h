#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// Which sides a Move touched something on.
enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

/// A walking capsule along the object's Y axis. Move sweeps it against solid colliders and slides
/// along what it meets; triggers never block it. Disabled, it neither blocks nor is blocked, and
/// scripts may set the transform freely (teleports).
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    /// Gap kept between the capsule and what it touches, in units.
    float skinWidth = 0.02f;
    /// Moves shorter than this (units) are skipped.
    float minMoveDistance = 0.001f;

    /// Moves by `motion` (world units) as far as solid colliders allow, sliding along them; returns
    /// the CollisionFlags met. Does nothing while not active and enabled.
    int Move(const Vector3& motion);
    /// Move with `speed` units per second for this frame's delta; gravity is not applied.
    int SimpleMove(const Vector3& speed);
    /// The last Move's actual displacement divided by its frame time (units per second).
    Vector3 velocity() const { return velocity_; }
    /// Flags of the last Move.
    int collisionFlags() const { return flags_; }
    /// True when the last Move touched something below.
    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }

    ColliderShape shape() const override;
    static void Reflect(TypeBuilder<CharacterController>& t);

protected:
    void EngineDisable(bool objectDeactivated) override;

private:
    Vector3 velocity_{0};
    int flags_ = 0;
};

} // namespace engine
