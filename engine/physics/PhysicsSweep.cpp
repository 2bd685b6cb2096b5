// Sweeps and depenetration, the two halves of moving a solid shape. Sweep casts the shape's convex
// hull along the motion and keeps the first hit that faces the motion, then checks the centre's
// path with a ray, since convex casts can graze past very long boxes. Depenetrate pushes a shape
// out of what it already overlaps: up to four rounds of "deepest contact, step out along its
// normal", each round testing only broadphase neighbours that GJK says really overlap.
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    btVector3 dir;
    const btCollisionObject* selfObject = nullptr;
    SweepCallback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {
        dir = (b - a).normalized();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != selfObject && filter.Accept(BodyOf(o));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching something we move away from (or along) does not stop us.
        if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

// Deepest solid contact of a shape at its current pose: the way out and how far.
struct DeepestCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* selfObject = nullptr;
    float depth = 0;
    btVector3 out{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != selfObject && filter.Accept(BodyOf(o));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = -cp.getDistance();
        if (d > depth) {
            depth = d;
            // Which side the normal faces depends on Bullet's pair order; for a shallow overlap the
            // shape's centre lies on the outer side of the contact.
            const btVector3 c = selfObject->getWorldTransform().getOrigin();
            const btVector3 n = cp.m_normalWorldOnB;
            const btVector3 mid = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
            out = n.dot(c - mid) >= 0 ? n : -n;
        }
        return 0;
    }
};
} // namespace

SweepResult Sweep(PhysicsWorld& w, ColliderBody& b, const QueryFilter& f, const btTransform& from,
                  const Vector3& motion) {
    SweepResult out;
    auto* convex = dynamic_cast<btConvexShape*>(b.shape.get());
    if (!convex || glm::dot(motion, motion) < 1e-12f) return out;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + Bt(motion));
    SweepCallback cb(from.getOrigin(), to.getOrigin());
    cb.filter = f;
    cb.selfObject = &b.object;
    w.world.convexSweepTest(convex, from, to, cb, 0);
    if (cb.hasHit()) {
        out.hit = true;
        out.fraction = cb.m_closestHitFraction;
        out.normal = SafeNormalize(Gl(cb.m_hitNormalWorld));
        if (ColliderBody* hb = BodyOf(cb.m_hitCollisionObject)) out.collider = hb->collider;
    }
    // Convex casts lose precision against very long boxes and may slip past a surface they graze;
    // the centre's path is checked with a ray too, so that nothing ever passes through a wall.
    const float len = glm::length(motion);
    const btVector3 rayTo = from.getOrigin() + Bt(motion);
    RayCallback ray(from.getOrigin(), rayTo);
    ray.filter = f;
    w.world.rayTest(from.getOrigin(), rayTo, ray);
    ray.Finish();
    if (ray.hasHit() && ray.m_collisionObject != &b.object) {
        const Vector3 n = SafeNormalize(Gl(ray.m_hitNormalWorld));
        const float cosIn = -glm::dot(n, motion / len);
        if (cosIn > 1e-3f) {
            // Stop the centre `extent` short of the surface, measured along the normal.
            const float extent = b.kind == ColliderShape::Kind::Box ? glm::length(b.halfExtents) : b.radius;
            const float f2 = std::max(0.0f, ray.m_closestHitFraction - extent / (cosIn * len));
            if (!out.hit || f2 < out.fraction) {
                out.hit = true;
                out.fraction = f2;
                out.normal = n;
                if (ColliderBody* hb = BodyOf(ray.m_collisionObject)) out.collider = hb->collider;
            }
        }
    }
    return out;
}

std::vector<const Collider*> StartOverlaps(PhysicsWorld& w, ColliderBody& b, const QueryFilter& f,
                                           float depth) {
    OverlapCallback cb;
    cb.filter = f;
    cb.selfObject = &b.object;
    cb.depth = depth;
    w.world.contactTest(&b.object, cb);
    return cb.found;
}

// Pushes the shape out of solid colliders it overlaps (a drifted or teleported controller).
btVector3 Depenetrate(PhysicsWorld& w, ColliderBody& b, const QueryFilter& f, float skin) {
    const btTransform start = b.object.getWorldTransform();
    btVector3 total(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        DeepestCallback cb;
        cb.filter = f;
        cb.selfObject = &b.object;
        cb.depth = skin * 0.25f;
        // Only colliders that really overlap get a full contact test.
        struct Near : btBroadphaseAabbCallback {
            std::vector<btCollisionObject*> found;
            bool process(const btBroadphaseProxy* p) override {
                found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
                return true;
            }
        } near;
        btVector3 lo, hi;
        b.object.getCollisionShape()->getAabb(b.object.getWorldTransform(), lo, hi);
        w.broadphase.aabbTest(lo, hi, near);
        for (btCollisionObject* o : near.found) {
            if (o == &b.object || !f.Accept(BodyOf(o))) continue;
            if (IsConvex(*o) && !ConvexOverlap(b.object, *o, -skin * 0.25f)) continue;
            w.world.contactPairTest(&b.object, o, cb);
        }
        if (cb.depth <= skin * 0.25f || cb.out.length2() < 1e-12f) break;
        const btVector3 push = cb.out.normalized() * (cb.depth + skin * 0.5f);
        total += push;
        btTransform t = start;
        t.setOrigin(start.getOrigin() + total);
        b.object.setWorldTransform(t);
    }
    b.object.setWorldTransform(start);
    return total;
}

} // namespace engine::physics_detail
