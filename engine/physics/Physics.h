#pragma once
// Scene queries and collision switches over the running engine's physics world.
#include "engine/core/Math.h"

#include <cmath>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Transform;

/// What a query returns for one collider it met.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    /// The hit collider's object (null when nothing was hit).
    GameObject* gameObject() const;
    /// The hit collider's transform (null when nothing was hit).
    Transform* transform() const;
};

/// Whether a query meets trigger volumes; UseGlobal means Collide in this engine.
enum class QueryTriggerInteraction { UseGlobal, Collide, Ignore };

class Physics {
public:
    /// The layer that default queries skip.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;

    /// First collider along the ray within `maxDistance` units whose layer is in `layerMask`; a
    /// collider that contains the ray's origin is never hit. False (and `hit` cleared) on a miss.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Same with origin and direction (need not be normalised; a zero direction never hits).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// True when anything is hit; for tests that need no details.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, nearest first (same rules as Raycast).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching a sphere of `radius` units around `center`, in a stable order.
    static std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    /// Stops (or restores) blocking and trigger contacts between exactly these two colliders.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    /// Whether the pair was switched off with IgnoreCollision.
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    /// Stops (or restores) blocking and trigger contacts between two layers (0 to 31); queries with
    /// masks are unaffected. Scene data sets this table on load.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Brings the world up to date with moved transforms now (queries do it once per frame anyway).
    static void SyncTransforms();
};

} // namespace engine
