/*
 * Turns the player's entry and exit into GiveLocation calls, the exit with the flee flag set. It
 * keeps no state of its own, so with several zones the latest call decides where Crafters goes.
 */
#include "src/characters/CraftersTriggerScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "src/characters/CraftersScript.h"
#include "src/common/Tags.h"

using namespace engine;

void CraftersTriggerScript::Reflect(TypeBuilder<CraftersTriggerScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, goTarget, fleeTarget, crafters);
}

void CraftersTriggerScript::OnTriggerEnter(Collider& other) {
    // A missing target drops just its own order; the other direction still works.
    if (!other.gameObject().CompareTag(Tags::Player) || !crafters || !goTarget) return;
    crafters->GiveLocation(goTarget->position(), false);
}

void CraftersTriggerScript::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player) || !crafters || !fleeTarget) return;
    crafters->GiveLocation(fleeTarget->position(), true);
}

VORTELAK_COMPONENT(CraftersTriggerScript);
