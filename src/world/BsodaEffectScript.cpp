/*
 * Trigger contacts store a velocity, set inBsoda and refill the hold timer failSave. Update passes
 * that velocity to the agent while the flag is set and clears the flag once the timer has run out.
 */
#include "src/world/BsodaEffectScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/common/Tags.h"

using namespace engine;

void BsodaEffectScript::Reflect(TypeBuilder<BsodaEffectScript>& t) {
    VORTELAK_FIELDS(t, agent, otherVelocity, inBsoda, failSave);
}

void BsodaEffectScript::Start() {
    if (!agent) agent = GetComponent<NavMeshAgent>();
}

void BsodaEffectScript::Update() {
    // Applied before the timer is looked at, so the frame that clears the flag still forces the
    // velocity one last time.
    if (inBsoda && agent) agent->SetVelocity(otherVelocity);
    if (failSave > 0)
        failSave -= Time::delta();
    else
        inBsoda = false;
}

void BsodaEffectScript::OnTriggerStay(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag(Tags::BSODA)) {
        inBsoda = true;
        // A jet without a body has no flight to pass on; the last forced velocity stays.
        if (const Rigidbody* body = other.attachedRigidbody()) otherVelocity = body->velocity();
    } else if (go.name == ObjectNames::GottaSweep) {
        inBsoda = true;
        const float ownSpeed = agent ? agent->speed : 0.0f;
        const NavMeshAgent* sweeper = go.GetComponent<NavMeshAgent>();
        // With an own speed of 20 and a sweeper moving at 10 in the direction this character
        // faces, the result is 20 * 0.1 + 10 = 12 units per second.
        otherVelocity =
            transform().forward() * ownSpeed * kSweepOwnShare + (sweeper ? sweeper->velocity() : Vector3(0));
    } else {
        // Other colliders must not reach the refill below, or they would prolong a shove.
        return;
    }
    failSave = kHoldSeconds;
}

// failSave keeps its remainder, which has no effect until a new contact sets the flag and refills
// it.
void BsodaEffectScript::OnTriggerExit(Collider&) { inBsoda = false; }

VORTELAK_COMPONENT(BsodaEffectScript);
