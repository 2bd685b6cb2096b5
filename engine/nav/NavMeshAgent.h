#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/physics/MovingBody.h"

#include <memory>

namespace engine {

class NavMeshSystem;
struct AgentState;

/// Walks its object over the navigation mesh towards a destination, after Update each frame. It
/// speeds up by `acceleration`, turns by `angularSpeed`, and with `autoBraking` slows to a stop at
/// the destination, so its velocity falls to about 0 on arrival. It never leaves the mesh.
class NavMeshAgent : public Behaviour, public MovingBody {
public:
    /// Top speed in units/s; lowering it slows the agent at once.
    float speed = 3.5f;
    /// Units/s² for speeding up and braking.
    float acceleration = 8.0f;
    /// Degrees/s for turning the object towards its motion (when `updateRotation`).
    float angularSpeed = 120.0f;
    /// Counts as arrived this close to the destination (units).
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    bool updateRotation = true;
    /// Height of the object's origin above the mesh surface (units).
    float baseOffset = 0.0f;
    /// Kept for scene data; the mesh is baked for one agent size (settings["navmesh"]).
    float radius = 0.5f;
    float height = 2.0f;

    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Plans a path to `target` (the nearest mesh point) at once when the agent stands on the mesh,
    /// else before its next move; false when there is no mesh or `target` is off it. Renewing it
    /// every frame for a moving target is cheap.
    bool SetDestination(const Vector3& target);
    /// The destination last set (the point given).
    Vector3 destination() const;
    /// Stops moving at once while true; the path is kept.
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    /// Drops the path; the agent brakes where it is.
    void ResetPath();
    /// Puts the agent at the mesh point nearest `p` at once; false when there is none. A destination
    /// that was set is planned again from there.
    bool Warp(const Vector3& p);
    /// World velocity in units/s: the motion of the last frame.
    Vector3 velocity() const;
    /// Moves the agent with `v` (units/s) for this frame instead of its own steering.
    void SetVelocity(const Vector3& v);
    /// The next corner of the path (the destination on the last leg); the position when idle.
    Vector3 steeringTarget() const;
    /// Distance in units along the whole path to its end; 0 without a destination, infinity while a
    /// destination has no path yet (the agent is not on the mesh) or none exists.
    float remainingDistance() const;
    bool hasPath() const;
    /// True once the agent stands on the mesh.
    bool isOnNavMesh() const;
    /// Where the agent stands on the mesh (the object's position minus `baseOffset`).
    Vector3 nextPosition() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<NavMeshAgent>& t);

private:
    friend class NavMeshSystem;
    std::unique_ptr<AgentState> s_;
    NavMeshSystem* system_ = nullptr;
    bool isStopped_ = false;
};

} // namespace engine
