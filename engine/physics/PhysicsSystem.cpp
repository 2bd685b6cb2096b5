#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

namespace engine {

VORTELAK_SYSTEM(PhysicsSystem);

namespace {
// Rays and sweeps stop here when asked for an unlimited length: far beyond any school.
constexpr float kFarRay = 20000.0f;

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 Gl(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion Bt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

uint64_t PairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) ^ b;
}
} // namespace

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

struct PhysicsWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    std::vector<ColliderBody*> bodies; // registration order
    std::vector<Rigidbody*> rigidbodies;
    std::unordered_set<uint64_t> ignoredPairs;
    uint32_t ignoreLayers[32] = {};

    struct Contact {
        uint64_t key;
        Collider* a;
        Collider* b;
    };
    std::vector<Contact> contacts; // sorted by key

    int64_t syncedFrame = -2;
    uint64_t syncedStep = ~0ull;
    uint64_t stepCount = 0;
};

namespace {
PhysicsSystem* gCurrent = nullptr;
Engine* gCurrentEngine = nullptr;

bool InsideShape(const ColliderBody& b, const btVector3& worldPoint) {
    const btVector3 p = b.object.getWorldTransform().invXform(worldPoint);
    const Vector3 l = Gl(p);
    switch (b.kind) {
    case ColliderShape::Kind::Box:
        return std::abs(l.x) < b.halfExtents.x && std::abs(l.y) < b.halfExtents.y &&
               std::abs(l.z) < b.halfExtents.z;
    case ColliderShape::Kind::Sphere:
        return glm::dot(l, l) < b.radius * b.radius;
    case ColliderShape::Kind::Capsule: {
        Vector3 q = l;
        q[b.axis] = std::max(0.0f, std::abs(q[b.axis]) - b.halfSegment);
        return glm::dot(q, q) < b.radius * b.radius;
    }
    default:
        return false;
    }
}

ColliderBody* BodyOf(const btCollisionObject* o) { return static_cast<ColliderBody*>(o->getUserPointer()); }

// Builds the Bullet shape for a collider at the given world scale; null when it is degenerate.
bool BuildShape(ColliderBody& b, const ColliderShape& d, const Vector3& scaleIn, const Collider& c) {
    b.shape.reset();
    b.meshShape.reset();
    b.meshArray.reset();
    b.kind = ColliderShape::Kind::None;
    const Vector3 s = glm::abs(scaleIn);
    switch (d.kind) {
    case ColliderShape::Kind::Box: {
        const Vector3 h = glm::abs(d.size) * s * 0.5f;
        if (h.x <= 0 || h.y <= 0 || h.z <= 0) return false;
        auto box = std::make_unique<btBoxShape>(Bt(h));
        box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
        b.shape = std::move(box);
        b.halfExtents = h;
        break;
    }
    case ColliderShape::Kind::Sphere: {
        const float r = std::abs(d.radius) * std::max({s.x, s.y, s.z});
        if (r <= 0) return false;
        b.shape = std::make_unique<btSphereShape>(r);
        b.radius = r;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::abs(d.radius) * across;
        const float h = std::abs(d.height) * s[axis];
        if (r <= 0) return false;
        const float seg = std::max(0.0f, h - 2 * r);
        if (axis == 0)
            b.shape = std::make_unique<btCapsuleShapeX>(r, seg);
        else if (axis == 2)
            b.shape = std::make_unique<btCapsuleShapeZ>(r, seg);
        else
            b.shape = std::make_unique<btCapsuleShape>(r, seg);
        b.radius = r;
        b.halfSegment = seg * 0.5f;
        b.axis = axis;
        break;
    }
    case ColliderShape::Kind::Mesh: {
        auto* mc = dynamic_cast<const MeshCollider*>(&c);
        if (!mc || mc->triangleCount() == 0 || s.x <= 0 || s.y <= 0 || s.z <= 0) return false;
        b.meshVertices.clear();
        for (const Vector3& v : mc->vertices()) b.meshVertices.insert(b.meshVertices.end(), {v.x, v.y, v.z});
        b.meshIndices.clear();
        const auto& idx = mc->indices();
        const size_t nv = mc->vertices().size();
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            if (idx[i] < nv && idx[i + 1] < nv && idx[i + 2] < nv)
                b.meshIndices.insert(b.meshIndices.end(), {int(idx[i]), int(idx[i + 1]), int(idx[i + 2])});
        if (b.meshIndices.empty()) return false;
        b.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            int(b.meshIndices.size() / 3), b.meshIndices.data(), int(3 * sizeof(int)),
            int(mc->vertices().size()), b.meshVertices.data(), int(3 * sizeof(float)));
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
        if (s == Vector3(1)) {
            b.shape = std::move(bvh);
        } else {
            b.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), Bt(s));
            b.meshShape = std::move(bvh);
        }
        break;
    }
    default:
        return false;
    }
    b.kind = d.kind;
    return true;
}

void DeliverTo(GameObject& go, Collider& other, int moment) {
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : go.GetComponents<Behaviour>()) targets.emplace_back(b);
    for (auto& r : targets) {
        Behaviour* b = r.get();
        if (!b) continue;
        if (moment == 0)
            CallGuarded(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
        else if (moment == 1)
            CallGuarded(*b, "OnTriggerStay", [&] { b->OnTriggerStay(other); });
        else
            CallGuarded(*b, "OnTriggerExit", [&] { b->OnTriggerExit(other); });
    }
}

// Filters shared by rays and sweeps.
struct QueryFilter {
    int layerMask = ~0;
    bool hitTriggers = true;
    const Collider* self = nullptr; // for sweeps: the moving collider
    const Rigidbody* selfBody = nullptr;
    const PhysicsSystem* system = nullptr;
    const std::vector<const Collider*>* skip = nullptr;
    bool Accept(const ColliderBody* b) const {
        if (!b || !b->collider) return false;
        const Collider& c = *b->collider;
        if (!((layerMask >> (c.layer() & 31)) & 1)) return false;
        if (c.isTrigger && !hitTriggers) return false;
        if (self) {
            if (&c == self) return false;
            if (selfBody && c.attachedRigidbody() == selfBody) return false;
            if (!system->CanInteract(*self, c)) return false;
        }
        if (skip && std::find(skip->begin(), skip->end(), &c) != skip->end()) return false;
        return true;
    }
};

// Bullet's ray against a convex shape is an iterative cast that misses long thin boxes now and
// then (a school wall), so boxes are met with the exact slab test instead.
bool RayBox(const ColliderBody& b, const btVector3& from, const btVector3& to, float& t, btVector3& normal) {
    const btTransform& xf = b.object.getWorldTransform();
    const btVector3 o = xf.invXform(from);
    const btVector3 d = xf.invXform(to) - o;
    float tmin = -INFINITY, tmax = INFINITY;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        const float h = b.halfExtents[i];
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > h) return false;
            continue;
        }
        float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
        float s1 = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s1 = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s1;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    t = tmin;
    normal = xf.getBasis() * n;
    return true;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    mutable float boxFraction = 2;
    mutable btVector3 boxNormal{0, 0, 0};
    mutable const btCollisionObject* boxObject = nullptr;
    RayCallback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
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
    /// Folds the box hits into the closest result; call after the test.
    void Finish() {
        if (boxObject && (!m_collisionObject || boxFraction < m_closestHitFraction)) {
            m_closestHitFraction = boxFraction;
            m_collisionObject = boxObject;
            m_hitNormalWorld = boxNormal;
            m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, boxFraction);
        }
    }
};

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

// Colliders that a shape already overlaps deeply at its start: a body spawned inside something
// must be able to leave it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* selfObject = nullptr;
    float depth = 0; // count contacts with distance below -depth
    std::vector<const Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != selfObject && filter.Accept(BodyOf(o));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > -depth) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == selfObject ? b->getCollisionObject() : a->getCollisionObject();
        if (ColliderBody* body = BodyOf(other))
            if (std::find(found.begin(), found.end(), body->collider) == found.end())
                found.push_back(body->collider);
        return 0;
    }
};

struct PairCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

// Whether two convex shapes overlap, by GJK distance alone: the full contact (EPA) is only needed
// to push things apart, and costs most of a step when triggers rest on the floor.
bool ConvexOverlap(const btCollisionObject& a, const btCollisionObject& b, float slack) {
    auto* ca = dynamic_cast<const btConvexShape*>(a.getCollisionShape());
    auto* cb = dynamic_cast<const btConvexShape*>(b.getCollisionShape());
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(ca, a.getWorldTransform(), cb, b.getWorldTransform(), btVector3(1, 0, 0),
                                   r))
        return true;
    return r.distance <= ca->getMargin() + cb->getMargin() + slack;
}

bool IsConvex(const btCollisionObject& o) { return o.getCollisionShape()->isConvex(); }

struct SweepResult {
    bool hit = false;
    float fraction = 1;
    Vector3 normal{0};
    Collider* collider = nullptr;
};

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
} // namespace

// ---------------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : w_(std::make_unique<PhysicsWorld>()) {
    w_->world.setForceUpdateAllAabbs(false);
}

PhysicsSystem::~PhysicsSystem() {
    for (ColliderBody* b : w_->bodies) {
        if (b->inWorld) w_->world.removeCollisionObject(&b->object);
        if (b->collider) {
            b->collider->body_ = nullptr;
            b->collider->system_ = nullptr;
        }
        delete b;
    }
    for (Rigidbody* rb : w_->rigidbodies) rb->system_ = nullptr;
    if (gCurrent == this) {
        gCurrent = nullptr;
        gCurrentEngine = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::Current() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    if (e != gCurrentEngine || !gCurrent) {
        gCurrent = e->GetSystem<PhysicsSystem>();
        gCurrentEngine = gCurrent ? e : nullptr;
    }
    return gCurrent;
}

size_t PhysicsSystem::colliderCount() const {
    size_t n = 0;
    for (ColliderBody* b : w_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}
size_t PhysicsSystem::contactCount() const { return w_->contacts.size(); }

void PhysicsSystem::AddCollider(Collider& c) {
    if (c.body_) return;
    auto* b = new ColliderBody();
    b->collider = &c;
    b->object.setUserPointer(b);
    b->isStatic = c.gameObject().isStatic;
    c.body_ = b;
    c.system_ = this;
    w_->bodies.push_back(b);
    RefreshMovers(c.gameObject());
    SyncCollider(c);
}

void PhysicsSystem::RemoveCollider(Collider& c) {
    ColliderBody* b = c.body_;
    if (!b) return;
    if (b->inWorld) w_->world.removeCollisionObject(&b->object);
    std::erase(w_->bodies, b);
    // Contacts end silently: a disabled or deactivated collider gets no exit moment.
    std::erase_if(w_->contacts, [&](const PhysicsWorld::Contact& k) { return k.a == &c || k.b == &c; });
    if (c.destroyPending() || !Engine::Get()) {
        const uint64_t id = c.instanceId();
        std::erase_if(w_->ignoredPairs,
                      [&](uint64_t k) { return (k >> 32) == id || (k & 0xffffffffull) == id; });
    }
    c.body_ = nullptr;
    c.system_ = nullptr;
    delete b;
}

void PhysicsSystem::AddBody(Rigidbody& rb) {
    if (std::find(w_->rigidbodies.begin(), w_->rigidbodies.end(), &rb) == w_->rigidbodies.end())
        w_->rigidbodies.push_back(&rb);
    rb.system_ = this;
    RefreshMovers(rb.gameObject());
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
    std::erase(w_->rigidbodies, &rb);
    rb.system_ = nullptr;
}

void PhysicsSystem::RefreshMovers(GameObject& go) {
    for (Collider* c : go.GetComponentsInChildren<Collider>(true)) {
        ColliderBody* b = c->body_;
        if (!b) continue;
        bool hint = dynamic_cast<CharacterController*>(c) != nullptr;
        if (Rigidbody* rb = c->attachedRigidbody()) hint = hint || rb->isActiveAndEnabled();
        for (const Transform* t = &c->transform(); t && !hint; t = t->parent())
            for (auto& comp : t->gameObject().components())
                if (dynamic_cast<MovingBody*>(comp.get()) && comp->isActiveAndEnabled()) hint = true;
        b->moverHint = hint;
    }
}

void PhysicsSystem::SyncCollider(Collider& c) {
    ColliderBody* b = c.body_;
    if (!b) return;
    const Transform& t = c.transform();
    const Vector3 scale = t.lossyScale();
    const ColliderShape d = c.shape();
    if (!(d == b->desc) || scale != b->scale) {
        if (b->inWorld) {
            w_->world.removeCollisionObject(&b->object);
            b->inWorld = false;
        }
        b->desc = d;
        b->scale = scale;
        if (BuildShape(*b, d, scale, c)) {
            b->object.setCollisionShape(b->shape.get());
            int flags = 0;
            if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (b->isStatic) flags |= btCollisionObject::CF_STATIC_OBJECT;
            b->object.setCollisionFlags(flags);
            b->pos = Vector3(NAN); // pose it below
        }
    }
    const bool trig = (b->object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if (b->shape && trig != c.isTrigger)
        b->object.setCollisionFlags(b->object.getCollisionFlags() ^
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (!b->shape) return;
    const Vector3 p = t.position();
    const Quaternion r = t.rotation();
    const bool poseChanged = !(p == b->pos) || !(r == b->rot);
    if (poseChanged) {
        const Vector3 offset = b->kind == ColliderShape::Kind::Mesh ? Vector3(0) : r * (scale * c.center);
        b->object.setWorldTransform(btTransform(Bt(r), Bt(p + offset)));
        if (b->posed && !std::isnan(b->pos.x)) b->moved = true;
        b->pos = p;
        b->rot = r;
        b->posed = true;
    }
    if (!b->inWorld) {
        const int group = b->isStatic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
        const int mask = b->isStatic ? (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                                     : btBroadphaseProxy::AllFilter;
        w_->world.addCollisionObject(&b->object, group, mask);
        b->inWorld = true;
    } else if (poseChanged) {
        w_->world.updateSingleAabb(&b->object);
    }
}

void PhysicsSystem::SyncAll() {
    // Copy: syncing never adds or removes colliders, but keep iteration safe anyway.
    for (size_t i = 0; i < w_->bodies.size(); ++i) SyncCollider(*w_->bodies[i]->collider);
    w_->syncedFrame = Time::frameCount();
    w_->syncedStep = w_->stepCount;
}

void PhysicsSystem::SyncIfStale() {
    if (w_->syncedFrame == Time::frameCount() && w_->syncedStep == w_->stepCount) return;
    for (size_t i = 0; i < w_->bodies.size(); ++i)
        if (!w_->bodies[i]->isStatic) SyncCollider(*w_->bodies[i]->collider);
    w_->syncedFrame = Time::frameCount();
    w_->syncedStep = w_->stepCount;
}

void PhysicsSystem::SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const uint64_t k = PairKey(a.instanceId(), b.instanceId());
    if (ignore)
        w_->ignoredPairs.insert(k);
    else
        w_->ignoredPairs.erase(k);
}

bool PhysicsSystem::IgnoresCollision(const Collider& a, const Collider& b) const {
    return w_->ignoredPairs.count(PairKey(a.instanceId(), b.instanceId())) != 0;
}

void PhysicsSystem::SetIgnoreLayers(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("IgnoreLayerCollision: layers must be 0 to 31; the call was skipped.");
        return;
    }
    if (ignore) {
        w_->ignoreLayers[a] |= 1u << b;
        w_->ignoreLayers[b] |= 1u << a;
    } else {
        w_->ignoreLayers[a] &= ~(1u << b);
        w_->ignoreLayers[b] &= ~(1u << a);
    }
}

bool PhysicsSystem::IgnoresLayers(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (w_->ignoreLayers[a] >> b) & 1;
}

bool PhysicsSystem::CanInteract(const Collider& a, const Collider& b) const {
    if (&a == &b || &a.gameObject() == &b.gameObject()) return false;
    if (IgnoresLayers(a.layer() & 31, b.layer() & 31)) return false;
    if (!w_->ignoredPairs.empty() && IgnoresCollision(a, b)) return false;
    Rigidbody* ra = a.attachedRigidbody();
    if (ra && ra == b.attachedRigidbody()) return false;
    return true;
}

void PhysicsSystem::SceneLoaded(Scene& scene) {
    for (auto& m : w_->ignoreLayers) m = 0;
    const auto& s = scene.settings;
    if (!s.is_object() || !s.contains("physics")) return;
    const auto& p = s["physics"];
    if (!p.is_object() || !p.contains("ignoreLayerPairs")) return;
    const auto& pairs = p["ignoreLayerPairs"];
    if (!pairs.is_array()) {
        Log::Error(
            "Scene \"" + scene.name() +
            "\": physics.ignoreLayerPairs must be a list of [a, b] layer pairs; every layer pair collides.");
        return;
    }
    for (const auto& pr : pairs) {
        if (!pr.is_array() || pr.size() != 2 || !pr[0].is_number_integer() || !pr[1].is_number_integer() ||
            pr[0].get<int>() < 0 || pr[0].get<int>() > 31 || pr[1].get<int>() < 0 || pr[1].get<int>() > 31) {
            Log::Error("Scene \"" + scene.name() + "\": physics.ignoreLayerPairs entry " + pr.dump() +
                       " is not a pair of layers 0 to 31; it was skipped.");
            continue;
        }
        SetIgnoreLayers(pr[0].get<int>(), pr[1].get<int>(), true);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

// Length a ray is cast over, or 0 when it casts nothing (no direction, no distance).
float PhysicsSystem::RayLength(const Ray& ray, float maxDistance) {
    if (SafeNormalize(ray.direction) == Vector3(0) || !(maxDistance > 0)) return 0;
    SyncIfStale();
    return std::min(maxDistance, kFarRay);
}

// Fills `cb` with the hits between `from` and `to` that the mask and trigger rule allow.
template <class World, class Callback>
static void CastRay(World& world, const btVector3& from, const btVector3& to, int layerMask,
                    QueryTriggerInteraction q, Callback& cb) {
    cb.filter.layerMask = layerMask;
    cb.filter.hitTriggers = q != QueryTriggerInteraction::Ignore;
    world.rayTest(from, to, cb);
}

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                            QueryTriggerInteraction q) {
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
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const RaycastHit& o) { return o.collider == h.collider; });
        if (same == out.end())
            out.push_back(h);
        else if (h.distance < same->distance)
            *same = h;
    }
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
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}

// ---------------------------------------------------------------------------------------------
// Moving things

int PhysicsSystem::MoveCharacter(CharacterController& cc, const Vector3& motion) {
    SyncIfStale();
    SyncCollider(cc);
    ColliderBody* b = cc.body_;
    Transform& t = cc.transform();
    if (!b || !b->inWorld) {
        t.SetPosition(t.position() + motion);
        return CollisionNone;
    }
    QueryFilter f;
    f.hitTriggers = false;
    f.self = &cc;
    f.system = this;
    const float skin = std::max(0.001f, cc.skinWidth);
    btTransform pose = b->object.getWorldTransform();
    const btVector3 start = pose.getOrigin();
    pose.setOrigin(start + Depenetrate(*w_, *b, f, skin));
    Vector3 remaining = motion;
    int flags = CollisionNone;
    for (int iter = 0; iter < 5; ++iter) {
        const float len = glm::length(remaining);
        if (len < 1e-6f) break;
        const SweepResult r = Sweep(*w_, *b, f, pose, remaining);
        if (!r.hit) {
            pose.setOrigin(pose.getOrigin() + Bt(remaining));
            break;
        }
        // Up to the contact, then back off along the normal to keep the skin gap.
        pose.setOrigin(pose.getOrigin() + Bt(remaining * r.fraction + r.normal * skin));
        if (r.normal.y > 0.7f)
            flags |= CollisionBelow;
        else if (r.normal.y < -0.7f)
            flags |= CollisionAbove;
        else
            flags |= CollisionSides;
        Vector3 left = remaining * (1.0f - r.fraction);
        left -= glm::dot(left, r.normal) * r.normal;
        remaining = left;
    }
    const Vector3 moved = Gl(pose.getOrigin() - start);
    if (glm::dot(moved, moved) > 0) {
        t.SetPosition(t.position() + moved);
        SyncCollider(cc);
    }
    return flags;
}

void PhysicsSystem::StepBodies(float dt) {
    std::vector<Ref<Rigidbody>> list(w_->rigidbodies.begin(), w_->rigidbodies.end());
    for (auto& ref : list) {
        Rigidbody* rb = ref.get();
        if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic) continue;
        Vector3 v = rb->velocity_;
        if (rb->useGravity) v.y -= 9.81f * dt;
        if (rb->drag > 0) v *= 1.0f / (1.0f + rb->drag * dt);
        Vector3 motion = v * dt;
        if (glm::dot(motion, motion) < 1e-14f) {
            rb->velocity_ = v;
            continue;
        }
        // Solid colliders this body carries sweep it; triggers only ride along.
        std::vector<ColliderBody*> solids;
        for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>())
            if (c->body_ && c->body_->inWorld && !c->isTrigger && c->attachedRigidbody() == rb &&
                dynamic_cast<btConvexShape*>(c->body_->shape.get()))
                solids.push_back(c->body_);
        Vector3 total(0);
        constexpr float kSkin = 0.01f;
        std::vector<std::vector<const Collider*>> insides;
        std::vector<QueryFilter> filters(solids.size());
        for (size_t i = 0; i < solids.size(); ++i) {
            filters[i].hitTriggers = false;
            filters[i].self = solids[i]->collider;
            filters[i].selfBody = rb;
            filters[i].system = this;
        }
        insides.resize(solids.size());
        for (size_t i = 0; i < solids.size(); ++i) {
            insides[i] = StartOverlaps(*w_, *solids[i], filters[i], kSkin * 2 + 0.01f);
            filters[i].skip = &insides[i];
        }
        for (int iter = 0; iter < 4 && !solids.empty(); ++iter) {
            const float len = glm::length(motion);
            if (len < 1e-7f) break;
            SweepResult best;
            for (size_t i = 0; i < solids.size(); ++i) {
                btTransform from = solids[i]->object.getWorldTransform();
                from.setOrigin(from.getOrigin() + Bt(total));
                SweepResult r = Sweep(*w_, *solids[i], filters[i], from, motion);
                if (r.hit && r.fraction < best.fraction) best = r;
            }
            if (!best.hit) {
                total += motion;
                motion = Vector3(0);
                break;
            }
            total += motion * best.fraction + best.normal * kSkin;
            // The push into the wall is lost; what runs along it goes on.
            const float into = glm::dot(v, best.normal);
            if (into < 0) v -= into * best.normal;
            Vector3 left = motion * (1.0f - best.fraction);
            left -= glm::dot(left, best.normal) * best.normal;
            motion = left;
        }
        if (solids.empty()) total = motion;
        rb->velocity_ = v;
        Transform& t = rb->transform();
        t.SetPosition(t.position() + total);
        for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>()) SyncCollider(*c);
    }
}

void PhysicsSystem::FixedStep(float dt) {
    SyncAll();
    StepBodies(dt);
    ++w_->stepCount;
    UpdateContacts();
}

void PhysicsSystem::UpdateContacts() {
    w_->world.computeOverlappingPairs();
    std::vector<PhysicsWorld::Contact> now;
    btOverlappingPairCache* cache = w_->world.getPairCache();
    const int n = cache->getNumOverlappingPairs();
    btBroadphasePair* pairs = n ? cache->getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < n; ++i) {
        auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        ColliderBody* a = BodyOf(oa);
        ColliderBody* b = BodyOf(ob);
        if (!a || !b) continue;
        Collider& ca = *a->collider;
        Collider& cb = *b->collider;
        if (!ca.isTrigger && !cb.isTrigger) continue;
        if (!a->awake() && !b->awake()) continue;
        if (!CanInteract(ca, cb)) continue;
        if (IsConvex(*oa) && IsConvex(*ob)) {
            if (!ConvexOverlap(*oa, *ob, 0)) continue;
        } else {
            PairCallback touch;
            w_->world.contactPairTest(oa, ob, touch);
            if (!touch.touching) continue;
        }
        Collider* first = &ca;
        Collider* second = &cb;
        if (first->instanceId() > second->instanceId()) std::swap(first, second);
        now.push_back({PairKey(first->instanceId(), second->instanceId()), first, second});
    }
    std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.key < y.key; });

    struct Moment {
        Ref<Collider> a, b;
        int kind;
        uint64_t key;
    };
    std::vector<Moment> moments;
    size_t i = 0, j = 0;
    const auto& old = w_->contacts;
    while (i < old.size() || j < now.size()) {
        if (j == now.size() || (i < old.size() && old[i].key < now[j].key)) {
            moments.push_back({old[i].a, old[i].b, 2, old[i].key});
            ++i;
        } else if (i == old.size() || now[j].key < old[i].key) {
            moments.push_back({now[j].a, now[j].b, 0, now[j].key});
            ++j;
        } else {
            moments.push_back({now[j].a, now[j].b, 1, now[j].key});
            ++i;
            ++j;
        }
    }
    w_->contacts = std::move(now);

    for (Moment& m : moments) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? m.a : m.b).get();
            Collider* other = (side == 0 ? m.b : m.a).get();
            if (!self || !other) break;
            GameObject& go = self->gameObject();
            DeliverTo(go, *other, m.kind);
            other = (side == 0 ? m.b : m.a).get();
            if (!other) break;
            if (Rigidbody* rb = self->attachedRigidbody())
                if (&rb->gameObject() != &go) DeliverTo(rb->gameObject(), *other, m.kind);
        }
    }
}

} // namespace engine
