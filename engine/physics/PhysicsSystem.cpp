// The physics system's life and rules: it owns the Bullet world (PhysicsWorld), runs the fixed step
// (pose every collider, move the rigid bodies, report trigger moments), reads the scene's ignored
// layer pairs, and answers whether two colliders may meet (layers, ignored pairs, same object or
// rigid body). The stages live beside it: PhysicsShapes, PhysicsColliders, PhysicsQueries,
// PhysicsSweep, PhysicsMotion and PhysicsTriggers.
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

VORTELAK_SYSTEM(PhysicsSystem);

namespace {
PhysicsSystem* gCurrent = nullptr;
Engine* gCurrentEngine = nullptr;
} // namespace

PhysicsSystem::PhysicsSystem() : w_(std::make_unique<PhysicsWorld>()) {
    w_->world.setForceUpdateAllAabbs(false);
    // Pairs are looked for once per step (UpdateContacts), not on every collider move: with moves
    // searching, two movers that overlap each found the pair, at every sync.
    w_->broadphase.m_deferedcollide = true;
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

void PhysicsSystem::FixedStep(float dt) {
    SyncAll();
    StepBodies(dt);
    ++w_->stepCount;
    UpdateContacts();
}

void PhysicsSystem::SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const ObjectPairKey k = ObjectPairKey::Of(a.instanceId(), b.instanceId());
    if (ignore)
        w_->ignoredPairs.insert(k);
    else
        w_->ignoredPairs.erase(k);
}

bool PhysicsSystem::IgnoresCollision(const Collider& a, const Collider& b) const {
    return w_->ignoredPairs.count(ObjectPairKey::Of(a.instanceId(), b.instanceId())) != 0;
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
            Log::Error("Scene \"" + scene.name() + "\": physics.ignoreLayerPairs entry " + JsonBrief(pr) +
                       " is not a pair of layers 0 to 31; it was skipped.");
            continue;
        }
        SetIgnoreLayers(pr[0].get<int>(), pr[1].get<int>(), true);
    }
}

} // namespace engine
