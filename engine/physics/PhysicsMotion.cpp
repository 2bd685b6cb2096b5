// Moving solid things. MoveCharacter first pushes the controller out of anything it starts in,
// then sweeps its capsule up to five times, each time stopping a skin short of the hit and sliding
// the rest of the motion along the surface. StepBodies integrates each non-kinematic rigid body
// (gravity, drag) and moves it the same way with every solid convex collider it carries, taking
// the earliest hit among them and dropping the part of the velocity that pushes into it.
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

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

} // namespace engine
