/*
 * Keeps its own object on the hold point by working it out afresh in each frame.
 */
#include "src/characters/DebugFirstPrizeScript.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

using namespace engine;

void DebugFirstPrizeScript::Reflect(TypeBuilder<DebugFirstPrizeScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, first);
}

// A forward of (0.8, 0, 0.6) rounds to (1, 0, 1) and gives the offset (3, 0, 3).
Vector3 DebugFirstPrizeScript::HoldPoint(const Vector3& position, const Vector3& forward) {
    return position +
           Vector3(kHoldDistance * RoundHalfEven(forward.x), 0, kHoldDistance * RoundHalfEven(forward.z));
}

void DebugFirstPrizeScript::Update() {
    if (first) transform().SetPosition(HoldPoint(first->position(), first->forward()));
}

VORTELAK_COMPONENT(DebugFirstPrizeScript);
