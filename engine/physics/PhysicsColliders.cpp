// Colliders and bodies joining and leaving the world, and posing. A collider joins when it is
// enabled (its ColliderBody holds the Bullet object and shape) and leaves when disabled, dropping
// its contacts without an exit moment. SyncCollider rebuilds the shape when the shape fields or the
// lossy scale changed and moves the object to its transform; a collider moved after it joined
// counts as moving from then on, for trigger moments. RefreshMovers marks colliders that count as
// moving from the start (controllers, rigid bodies, objects with a MovingBody component).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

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
        std::erase_if(w_->ignoredPairs, [&](const ObjectPairKey& k) { return k.Has(id); });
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
    // By index: syncing adds no collider, but an index would stay valid if it ever did.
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

} // namespace engine
