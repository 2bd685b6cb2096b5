/*
 * Steers an agent between chasing and wandering. FixedUpdate casts a ray at the player: a sighting
 * sends the agent to his position and restarts the cooldown, otherwise a slow agent wanders again
 * once Update has run the cooldown down.
 */
#include "src/characters/AgentTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/common/Tags.h"

#include <cmath>

using namespace engine;

void AgentTest::Reflect(TypeBuilder<AgentTest>& t) {
    VORTELAK_REQUIRED_FIELDS(t, player, wanderTarget, wanderer);
    VORTELAK_FIELDS(t, db, coolDown, agent);
}

void AgentTest::Start() {
    if (auto* own = GetComponent<NavMeshAgent>()) agent = own;
    Wander();
}

void AgentTest::Update() {
    if (coolDown > 0) coolDown -= Time::delta();
}

void AgentTest::FixedUpdate() {
    RaycastHit hit;
    const Vector3 at = transform().position();
    // A hit alone is not enough: the ray may meet something else first, so the tag decides.
    if (player &&
        Physics::Raycast(at, player->position() - at, hit, INFINITY, kSightMask,
                         QueryTriggerInteraction::Ignore) &&
        hit.gameObject() && hit.gameObject()->CompareTag(Tags::Player)) {
        db = true;
        if (agent) agent->SetDestination(player->position());
        coolDown = kCoolDown;
        return;
    }
    db = false;
    // Without an agent the speed counts as 0, leaving only the cooldown to pace the picks.
    const float moving = agent ? glm::length(agent->velocity()) : 0.0f;
    if (moving <= kStandingSpeed && coolDown <= 0) Wander();
}

void AgentTest::Wander() {
    // Goes first because it moves the picker's object; when wanderTarget is that object, the
    // position read next is the new one.
    if (wanderer) wanderer->GetNewTarget();
    if (agent && wanderTarget) agent->SetDestination(wanderTarget->position());
    coolDown = kCoolDown;
}

VORTELAK_COMPONENT(AgentTest);
