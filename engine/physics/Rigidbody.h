#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <atomic>

namespace engine {

class PhysicsSystem;

/// Moves its object (and the colliders on it and its children) by its velocity in every physics
/// step; solid colliders stop it and take away the part of the velocity that pushes into them.
/// No rotation, no bouncing: the game only flies things straight.
class Rigidbody : public Component {
public:
    /// Kinematic bodies are not moved by the step; scripts move their transform.
    bool isKinematic = false;
    /// Adds gravity (9.81 units/s² downwards) to the velocity each step; off for this game.
    bool useGravity = false;
    /// Kept for scene data; the step does not use it (there is no pushing between bodies).
    float mass = 1;
    /// Slows the velocity: each step divides it by (1 + drag × step seconds); 0 never slows.
    float drag = 0;

    Rigidbody();
    ~Rigidbody() override;

    /// Rigidbody components alive in this process, prefab templates included; while there are none
    /// no collider can be carried by one, which spares the parent walk on every contact.
    static int liveCount() { return live_.load(std::memory_order_relaxed); }

    /// World velocity in units per second.
    Vector3 velocity() const { return velocity_; }
    /// Sets the world velocity in units per second; used from the next physics step on.
    void SetVelocity(const Vector3& v) { velocity_ = v; }
    /// World position of the object.
    Vector3 position() const;
    /// Moves the object to `p` at once (its colliders follow); for kinematic bodies and teleports.
    void MovePosition(const Vector3& p);

    static void Reflect(TypeBuilder<Rigidbody>& t);

protected:
    void EngineEnable() override;
    void EngineDisable(bool objectDeactivated) override;

private:
    friend class PhysicsSystem;
    Vector3 velocity_{0};
    PhysicsSystem* system_ = nullptr;
    static inline std::atomic<int> live_{0};
};

} // namespace engine
