/*
 * Overrides a rigid body's velocity while the robot touches it. OnTriggerStay stores the velocity
 * and rearms the timer, FixedUpdate applies it in each physics step, and Update ends the push once
 * the timer has run out.
 */
#include "src/characters/HuggingScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/common/Tags.h"

using namespace engine;

void HuggingScript::Reflect(TypeBuilder<HuggingScript>& t) {
    VORTELAK_FIELDS(t, rb, otherVelocity, inBsoda, failSave);
}

void HuggingScript::Awake() {
    // Taken at once: a touch in the first frame's physics step can come before any Start.
    if (auto* own = GetComponent<Rigidbody>()) rb = own;
}

void HuggingScript::Update() {
    if (failSave > 0)
        failSave -= Time::delta();
    else
        inBsoda = false;
}

void HuggingScript::FixedUpdate() {
    if (inBsoda && rb) rb->SetVelocity(otherVelocity);
}

void HuggingScript::OnTriggerStay(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.name != ObjectNames::FirstPrize) return;
    inBsoda = true;
    const NavMeshAgent* robot = go.GetComponent<NavMeshAgent>();
    // The body's velocity may itself be a forced one, so the tenth feeds back but settles: from
    // rest, with the robot at a steady 9, the values 9, 9.9, 9.99 approach 10.
    otherVelocity = (rb ? rb->velocity() : Vector3(0)) * kOwnShare + (robot ? robot->velocity() : Vector3(0));
    failSave = kHoldSeconds;
}

void HuggingScript::OnTriggerExit(Collider&) { inBsoda = false; }

VORTELAK_COMPONENT(HuggingScript);
