#pragma once
// Private to the physics system's sources (PhysicsSystem, PhysicsShapes, PhysicsColliders,
// PhysicsQueries, PhysicsSweep, PhysicsMotion, PhysicsTriggers): Bullet's side of a collider, the
// world with its registries, the filter every query shares, and the helpers one stage calls in
// another. Nothing outside engine/physics includes it.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ObjectPairKey.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class PhysicsSystem;
class Rigidbody;

/// Bullet's side of one collider.
struct ColliderBody {
    Collider* collider = nullptr;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> meshShape; // unscaled mesh that `shape` scales
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    ColliderShape desc;
    ColliderShape::Kind kind = ColliderShape::Kind::None;
    Vector3 scale{1};
    Vector3 pos{NAN};
    Quaternion rot{1, 0, 0, 0};
    // Scaled shape dimensions for the inside-the-shape test of rays.
    Vector3 halfExtents{0};
    float radius = 0;
    float halfSegment = 0;
    int axis = 1;
    bool inWorld = false;
    bool isStatic = false;
    bool moved = false;     // its transform changed after it joined
    bool moverHint = false; // controller, rigid body or self-moving component
    bool posed = false;
    bool awake() const { return moved || moverHint; }
};

/// Bullet's default pools hold 4096 contact manifolds and algorithms up front (4 MB); a school has a
/// few dozen touching pairs, and pairs past the pool are allocated one by one.
inline btDefaultCollisionConstructionInfo SmallCollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorld {
    btDefaultCollisionConfiguration config{SmallCollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    std::vector<ColliderBody*> bodies; // registration order
    std::vector<Rigidbody*> rigidbodies;
    std::unordered_set<ObjectPairKey, ObjectPairKeyHash> ignoredPairs;
    uint32_t ignoreLayers[32] = {};

    struct Contact {
        ObjectPairKey key;
        Collider* a; // the older collider (lower instance id)
        Collider* b;
    };
    std::vector<Contact> contacts; // sorted by key

    int64_t syncedFrame = -2;
    uint64_t syncedStep = ~0ull;
    uint64_t stepCount = 0;
};

namespace physics_detail {

// Rays and sweeps stop here when asked for an unlimited length: far beyond any school.
inline constexpr float kFarRay = 20000.0f;

inline btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 Gl(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion Bt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

inline ColliderBody* BodyOf(const btCollisionObject* o) {
    return static_cast<ColliderBody*>(o->getUserPointer());
}
inline bool IsConvex(const btCollisionObject& o) { return o.getCollisionShape()->isConvex(); }

// --- PhysicsShapes.cpp

/// Builds the Bullet shape for a collider at the given world scale; false when it is degenerate.
bool BuildShape(ColliderBody& b, const ColliderShape& d, const Vector3& scale, const Collider& c);
/// True when `worldPoint` lies strictly inside a box, sphere or capsule (never for meshes).
bool InsideShape(const ColliderBody& b, const btVector3& worldPoint);
/// Whether two convex shapes overlap, counting `slack` units of gap as touching (true when either
/// shape is not convex: the caller then runs the full contact test).
bool ConvexOverlap(const btCollisionObject& a, const btCollisionObject& b, float slack);

// --- PhysicsQueries.cpp

/// Filters shared by rays and sweeps.
struct QueryFilter {
    int layerMask = ~0;
    bool hitTriggers = true;
    const Collider* self = nullptr; // for sweeps: the moving collider
    const Rigidbody* selfBody = nullptr;
    const PhysicsSystem* system = nullptr;
    const std::vector<const Collider*>* skip = nullptr;
    bool Accept(const ColliderBody* b) const;
};

/// Closest ray hit; boxes are met with an exact slab test (see PhysicsQueries.cpp).
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    mutable float boxFraction = 2;
    mutable btVector3 boxNormal{0, 0, 0};
    mutable const btCollisionObject* boxObject = nullptr;
    RayCallback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    /// Folds the box hits into the closest result; call after the test.
    void Finish();
};

// Colliders that a shape already overlaps deeply at its start: a body spawned inside something
// must be able to leave it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* selfObject = nullptr;
    float depth = 0; // count contacts with distance below -depth
    std::vector<const Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override;
};

// --- PhysicsSweep.cpp

struct SweepResult {
    bool hit = false;
    float fraction = 1;
    Vector3 normal{0};
    Collider* collider = nullptr;
};

/// Sweeps `b`'s convex shape from `from` by `motion`; the first blocking hit the filter allows.
SweepResult Sweep(PhysicsWorld& w, ColliderBody& b, const QueryFilter& f, const btTransform& from,
                  const Vector3& motion);
/// Colliders `b` overlaps by more than `depth` where it stands.
std::vector<const Collider*> StartOverlaps(PhysicsWorld& w, ColliderBody& b, const QueryFilter& f,
                                           float depth);
/// The offset that pushes `b` out of the solid colliders it overlaps (zero when it is free).
btVector3 Depenetrate(PhysicsWorld& w, ColliderBody& b, const QueryFilter& f, float skin);

} // namespace physics_detail
} // namespace engine
