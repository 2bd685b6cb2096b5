// Trigger moments. After each fixed step every broadphase pair with at least one trigger, at least
// one moving side and no rule against it is tested for touch (GJK for two convex shapes, Bullet's
// contact test otherwise). The touching pairs, keyed and sorted by the two colliders' instance ids,
// are merged with last step's sorted list: only in the old list is an Exit, only in the new an
// Enter, in both a Stay. Moments go out in key order (older colliders first) to every behaviour on
// both objects and on a carrying rigid body's object, each call through CallGuarded.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace engine {

using namespace physics_detail;

namespace {
// Which component classes are behaviours, learnt once per class during one step's moments: with
// every agent touching every other, a dynamic_cast per component and moment was a large part of
// the step.
class BehaviourTypes {
public:
    Behaviour* As(Component* c) {
        const std::type_info* t = &typeid(*c);
        for (const auto& [type, yes] : known_)
            if (type == t) return yes ? static_cast<Behaviour*>(c) : nullptr;
        auto* b = dynamic_cast<Behaviour*>(c);
        known_.emplace_back(t, b != nullptr);
        return b;
    }

private:
    std::vector<std::pair<const std::type_info*, bool>> known_;
};

/// Which trigger moment a pair of colliders gets this step.
enum class TriggerMoment { Enter, Stay, Exit };

void DeliverTo(GameObject& go, Collider& other, TriggerMoment moment, BehaviourTypes& types,
               std::vector<Ref<Behaviour>>& targets) {
    // The behaviours are gathered first: a moment may add or destroy components on the object.
    targets.clear();
    for (const auto& c : go.components())
        if (!c->destroyPending())
            if (Behaviour* b = types.As(c.get())) targets.emplace_back(b);
    for (auto& r : targets) {
        Behaviour* b = r.get();
        if (!b) continue;
        switch (moment) {
        case TriggerMoment::Enter:
            CallGuarded(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
            break;
        case TriggerMoment::Stay:
            CallGuarded(*b, "OnTriggerStay", [&] { b->OnTriggerStay(other); });
            break;
        case TriggerMoment::Exit:
            CallGuarded(*b, "OnTriggerExit", [&] { b->OnTriggerExit(other); });
            break;
        }
    }
}

struct PairCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};
} // namespace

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
        now.push_back({ObjectPairKey::Of(first->instanceId(), second->instanceId()), first, second});
    }
    std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.key < y.key; });

    struct Moment {
        Ref<Collider> a, b;
        TriggerMoment kind;
        ObjectPairKey key;
    };
    std::vector<Moment> moments;
    size_t i = 0, j = 0;
    const auto& old = w_->contacts;
    while (i < old.size() || j < now.size()) {
        if (j == now.size() || (i < old.size() && old[i].key < now[j].key)) {
            moments.push_back({old[i].a, old[i].b, TriggerMoment::Exit, old[i].key});
            ++i;
        } else if (i == old.size() || now[j].key < old[i].key) {
            moments.push_back({now[j].a, now[j].b, TriggerMoment::Enter, now[j].key});
            ++j;
        } else {
            moments.push_back({now[j].a, now[j].b, TriggerMoment::Stay, now[j].key});
            ++i;
            ++j;
        }
    }
    w_->contacts = std::move(now);

    BehaviourTypes types;
    std::vector<Ref<Behaviour>> targets;
    for (Moment& m : moments) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? m.a : m.b).get();
            Collider* other = (side == 0 ? m.b : m.a).get();
            if (!self || !other) break;
            GameObject& go = self->gameObject();
            DeliverTo(go, *other, m.kind, types, targets);
            other = (side == 0 ? m.b : m.a).get();
            if (!other) break;
            if (Rigidbody* rb = self->attachedRigidbody())
                if (&rb->gameObject() != &go) DeliverTo(rb->gameObject(), *other, m.kind, types, targets);
        }
    }
}

} // namespace engine
