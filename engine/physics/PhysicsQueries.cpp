// Queries: Raycast, RaycastAll and OverlapSphere over Bullet's collision world. Every query first
// brings moving colliders to their transforms (SyncIfStale), then filters candidates in the
// broadphase callback by layer mask, trigger rule and "not the ray's own start shape". Boxes are
// hit with an exact slab test inside that callback instead of Bullet's convex ray cast, which
// misses long thin boxes; RayCallback::Finish folds those box hits into the closest result.
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

namespace physics_detail {

// Shared by the ray, overlap and sweep callbacks and by Depenetrate, so one set of rules decides
// what a query can meet. A filter that sets `self` must set `system` too, because the pair rules
// are asked through it.
bool QueryFilter::Accept(const ColliderBody* b) const {
    if (!b || !b->collider) return false;
    const Collider& c = *b->collider;
    // Masking the layer to 0..31 keeps the shift defined. With layerMask 4, a collider on layer 2
    // passes, since 4 >> 2 leaves bit 0 set, and one on layer 3 does not.
    if (!((layerMask >> (c.layer() & 31)) & 1)) return false;
    if (c.isTrigger && !hitTriggers) return false;
    if (self) {
        if (&c == self) return false;
        if (selfBody && c.attachedRigidbody() == selfBody) return false;
        if (!system->CanInteract(*self, c)) return false;
    }
    // `skip` points to a list the caller owns, which must outlive the filter. StepBodies puts
    // there what a body already overlaps at the start of its move, so those colliders don't stop
    // it.
    if (skip && std::find(skip->begin(), skip->end(), &c) != skip->end()) return false;
    return true;
}

namespace {
// Bullet's ray against a convex shape is an iterative cast that misses long thin boxes now and
// then (a school wall), so boxes are met with the exact slab test instead.
bool RayBox(const ColliderBody& b, const btVector3& from, const btVector3& to, float& t, btVector3& normal) {
    // In the box's own frame the faces line up with the axes. The change of frame leaves fractions
    // along the ray as they were, so `t` needs no conversion back.
    const btTransform& xf = b.object.getWorldTransform();
    const btVector3 o = xf.invXform(from);
    const btVector3 d = xf.invXform(to) - o;
    // [tmin, tmax] is the part of the line inside the slabs seen so far. For h = 1, o = -5 and d =
    // 10 on one axis, the line enters at 0.4 and leaves at 0.6, through the negative face.
    float tmin = -INFINITY, tmax = INFINITY;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        const float h = b.halfExtents[i];
        // A ray parallel to this pair of faces would divide by about zero. It either runs outside
        // them and misses, or puts no limit on the interval.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > h) return false;
            continue;
        }
        float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
        float s1 = -1;
        // Travelling toward the negative side, the ray meets the +h face first, so the two
        // fractions swap and the normal points the positive way.
        if (t1 > t2) {
            std::swap(t1, t2);
            s1 = 1;
        }
        // The latest entry over the three axes is where the ray really gets into the box, and that
        // axis gives the face. On an exact tie at an edge the lower axis wins.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s1;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // No axis means the ray has no length. A negative entry lies behind the start, and one above 1
    // lies past the end.
    if (axis < 0 || tmin < 0 || tmin > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    t = tmin;
    normal = xf.getBasis() * n;
    return true;
}
} // namespace

// Returning false for a box keeps Bullet from testing it again; the nearest box is remembered here
// instead. InsideShape never reports a mesh, so a ray that starts within one can still hit it.
bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const ColliderBody* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!filter.Accept(b) || InsideShape(*b, m_rayFromWorld)) return false;
    if (b->kind != ColliderShape::Kind::Box) return true;
    float t;
    btVector3 n;
    if (RayBox(*b, m_rayFromWorld, m_rayToWorld, t, n) && t < boxFraction) {
        boxFraction = t;
        boxNormal = n;
        boxObject = &b->object;
    }
    return false;
}

// Has to run after rayTest and before hasHit() or any hit field is read, or box hits are lost. On
// equal fractions Bullet's own hit stays.
void RayCallback::Finish() {
    if (boxObject && (!m_collisionObject || boxFraction < m_closestHitFraction)) {
        m_closestHitFraction = boxFraction;
        m_collisionObject = boxObject;
        m_hitNormalWorld = boxNormal;
        m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, boxFraction);
    }
}

bool OverlapCallback::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return o != selfObject && filter.Accept(BodyOf(o));
}

btScalar OverlapCallback::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                          const btCollisionObjectWrapper* b, int, int) {
    // Distance is negative when shapes overlap. With depth 0.03 a contact at -0.02 is dropped and
    // one at -0.05 kept; with depth 0 bare touching counts.
    if (cp.getDistance() > -depth) return 0;
    // Bullet may hand over the pair in either order, so the side that isn't `selfObject` is picked
    // out.
    const btCollisionObject* other =
        a->getCollisionObject() == selfObject ? b->getCollisionObject() : a->getCollisionObject();
    // One pair can report several contact points, yet its collider is listed once.
    if (ColliderBody* body = BodyOf(other))
        if (std::find(found.begin(), found.end(), body->collider) == found.end())
            found.push_back(body->collider);
    return 0;
}

} // namespace physics_detail

namespace {
// Collects every hit rather than the closest. Box hits go straight into Bullet's result arrays, so
// no Finish step is needed.
struct AllRayCallback : btCollisionWorld::AllHitsRayResultCallback {
    QueryFilter filter;
    AllRayCallback(const btVector3& a, const btVector3& b) : AllHitsRayResultCallback(a, b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderBody* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!filter.Accept(b) || InsideShape(*b, m_rayFromWorld)) return false;
        if (b->kind != ColliderShape::Kind::Box) return true;
        float t;
        btVector3 n;
        if (RayBox(*b, m_rayFromWorld, m_rayToWorld, t, n)) {
            // Bullet declares this method const, but the arrays must grow. All four are appended
            // together because RaycastAll reads them by one index.
            auto* self = const_cast<AllRayCallback*>(this);
            self->m_collisionObjects.push_back(&b->object);
            self->m_hitNormalWorld.push_back(n);
            btVector3 p;
            p.setInterpolate3(m_rayFromWorld, m_rayToWorld, t);
            self->m_hitPointWorld.push_back(p);
            self->m_hitFractions.push_back(t);
        }
        return false;
    }
};

// Fills `cb` with the hits between `from` and `to` that the mask and trigger rule allow.
template <class World, class Callback>
void CastRay(World& world, const btVector3& from, const btVector3& to, int layerMask,
             QueryTriggerInteraction q, Callback& cb) {
    cb.filter.layerMask = layerMask;
    cb.filter.hitTriggers = q != QueryTriggerInteraction::Ignore;
    world.rayTest(from, to, cb);
}
} // namespace

// Length a ray is cast over, or 0 when it casts nothing (no direction, no distance).
float PhysicsSystem::RayLength(const Ray& ray, float maxDistance) {
    // Written as !(x > 0) so that NaN is turned away as well. Colliders are synced only once a ray
    // is sure to be cast.
    if (SafeNormalize(ray.direction) == Vector3(0) || !(maxDistance > 0)) return 0;
    SyncIfStale();
    // The cap keeps the end point finite when the caller passes an infinite distance.
    return std::min(maxDistance, kFarRay);
}

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                            QueryTriggerInteraction q) {
    // Cleared first, so a miss never leaves an older result in the caller's struct.
    hit = RaycastHit{};
    const float len = RayLength(ray, maxDistance);
    if (!(len > 0)) return false;
    const btVector3 from = Bt(ray.origin), to = Bt(ray.origin + SafeNormalize(ray.direction) * len);
    RayCallback cb(from, to);
    CastRay(w_->world, from, to, layerMask, q, cb);
    cb.Finish();
    if (!cb.hasHit()) return false;
    ColliderBody* b = BodyOf(cb.m_collisionObject);
    hit.collider = b->collider;
    hit.point = Gl(cb.m_hitPointWorld);
    hit.normal = SafeNormalize(Gl(cb.m_hitNormalWorld));
    // The direction is normalized, so fraction times length is world distance: 0.25 of a 40 long
    // ray is 10.
    hit.distance = cb.m_closestHitFraction * len;
    return true;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                  QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    const float len = RayLength(ray, maxDistance);
    if (!(len > 0)) return out;
    const btVector3 from = Bt(ray.origin), to = Bt(ray.origin + SafeNormalize(ray.direction) * len);
    AllRayCallback cb(from, to);
    CastRay(w_->world, from, to, layerMask, q, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        RaycastHit h;
        h.collider = BodyOf(cb.m_collisionObjects[i])->collider;
        h.point = Gl(cb.m_hitPointWorld[i]);
        h.normal = SafeNormalize(Gl(cb.m_hitNormalWorld[i]));
        h.distance = cb.m_hitFractions[i] * len;
        // A mesh can be hit on several triangles. Only the nearest hit per collider is kept, so
        // hits at 7 and 3 become one entry at 3.
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const RaycastHit& o) { return o.collider == h.collider; });
        if (same == out.end())
            out.push_back(h);
        else if (h.distance < same->distance)
            *same = h;
    }
    // Equal distances fall back to instance id, so the order doesn't depend on how the broadphase
    // visits colliders.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->instanceId() < b.collider->instanceId();
    });
    return out;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                    QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    SyncIfStale();
    // Shape and probe live on the stack and the probe is never added to the world, so nothing has
    // to be removed afterwards.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    OverlapCallback cb;
    cb.filter.layerMask = layerMask;
    cb.filter.hitTriggers = q != QueryTriggerInteraction::Ignore;
    cb.selfObject = &probe;
    cb.depth = 0;
    w_->world.contactTest(&probe, cb);
    for (const Collider* c : cb.found) out.push_back(const_cast<Collider*>(c));
    // Contacts arrive in no useful order; sorting by id makes the result repeatable.
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}

} // namespace engine
