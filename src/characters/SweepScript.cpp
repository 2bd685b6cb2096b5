/*
 * Alternates between a random wait and an outing through places chosen by `wanderer`. Update
 * counts the wait down and opens the outing; FixedUpdate picks a new stop when the agent has come
 * to rest, and sends it back to `origin_` once the picks exceed kStopsPerOuting. Separately, the
 * trigger calls keep `touching_`, a record of the colliders inside, so that the sweep sound plays
 * once for an entering object and not once for each of its colliders.
 */
#include "src/characters/SweepScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/common/Tags.h"

using namespace engine;

namespace {
// A collider not seen for this long (game seconds) has left without an exit moment (disabled,
// deactivated or teleported away).
constexpr double kTouchMemory = 0.5;
} // namespace

void SweepScript::Reflect(TypeBuilder<SweepScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, wanderer, wanderTarget);
    VORTELAK_FIELDS(t, coolDown, waitTime, wanders, active, aud_Intro, aud_Sweep, agent, audioDevice);
}

void SweepScript::Start() {
    // The object's own parts; a reference the scene gave stays when the object has none.
    if (auto* own = GetComponent<NavMeshAgent>()) agent = own;
    if (auto* own = GetComponent<AudioSource>()) audioDevice = own;
    // Taken before any outing, because GoHome returns to this point.
    origin_ = transform().position();
    waitTime = Random::Range(kWaitMin, kWaitMax);
}

void SweepScript::Update() {
    const float dt = Time::delta();
    if (coolDown > 0) coolDown -= dt;
    if (waitTime > 0)
        waitTime -= dt;
    else if (!active)
        StartOuting();
}

void SweepScript::FixedUpdate() {
    // The last pick is not waited for: if the limit were 5, the sixth pick would raise `wanders`
    // to 6 and the next physics step would turn it home.
    const float speed = agent ? glm::length(agent->velocity()) : 0.0f;
    if (coolDown <= 0 && speed <= kRestingSpeed && wanders <= kStopsPerOuting && active)
        PickStop();
    else if (wanders > kStopsPerOuting)
        GoHome();
}

void SweepScript::StartOuting() {
    active = true;
    wanders = 0;
    PickStop();
    if (audioDevice && aud_Intro) audioDevice->PlayOneShot(aud_Intro);
}

void SweepScript::PickStop() {
    if (wanderer) wanderer->GetNewTargetHallway();
    if (agent && wanderTarget) agent->SetDestination(wanderTarget->position());
    // A freshly aimed agent may still be slow; without this pause the next physics step could take
    // it for arrived and pick again.
    coolDown = kPickCoolDown;
    wanders += 1;
}

void SweepScript::GoHome() {
    if (agent) agent->SetDestination(origin_);
    // The new wait starts with the walk home, not on arrival. Resetting `wanders` keeps
    // FixedUpdate from calling this again at each step.
    waitTime = Random::Range(kWaitMin, kWaitMax);
    wanders = 0;
    active = false;
}

// Drops stale entries, looks for another collider of the same object, then records this one in
// either case. If a second collider enters while the first was seen 0.1 s ago, the result is true;
// if the first was last seen 0.6 s ago, it is dropped and the object counts as new.
bool SweepScript::ObjectAlreadyInside(const Collider& other) {
    const double now = Time::time();
    const uint64_t object = other.gameObject().instanceId();
    bool inside = false;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (now - it->second.seen > kTouchMemory) {
            it = touching_.erase(it);
            continue;
        }
        // The collider's own old entry is passed over, so it does not make its object count as
        // already inside.
        if (it->first != other.instanceId() && it->second.object == object) inside = true;
        ++it;
    }
    touching_[other.instanceId()] = {object, now};
    return inside;
}

void SweepScript::OnTriggerEnter(Collider& other) {
    const GameObject& go = other.gameObject();
    if (!go.CompareTag(Tags::NPC) && !go.CompareTag(Tags::Player)) return;
    if (ObjectAlreadyInside(other)) return;
    if (audioDevice && aud_Sweep) audioDevice->PlayOneShot(aud_Sweep);
}

void SweepScript::OnTriggerStay(Collider& other) {
    auto it = touching_.find(other.instanceId());
    // Refreshes only colliders recorded on entry, so those that are neither NPC nor player stay
    // out of the record.
    if (it != touching_.end()) it->second.seen = Time::time();
}

void SweepScript::OnTriggerExit(Collider& other) { touching_.erase(other.instanceId()); }

VORTELAK_COMPONENT(SweepScript);
