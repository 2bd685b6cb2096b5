/*
 * Rewrites the label in each frame from the door's remaining lock time, so the text needs no event
 * when a detention starts or ends.
 */
#include "src/characters/DetentionTextScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "src/player/DoorLink.h"

#include <cmath>

using namespace engine;

void DetentionTextScript::Reflect(TypeBuilder<DetentionTextScript>& t) { VORTELAK_FIELDS(t, door, text); }

void DetentionTextScript::Start() {
    if (!door) door = FindObjectOfType<DoorLink>();
    if (auto* own = GetComponent<Text>()) text = own;
}

std::string DetentionTextScript::Label(float lockTime) {
    // The negated test sends NaN to the empty label as well. Rounding up turns 14.2 into 15 and
    // keeps 0 from showing while locked.
    if (!(lockTime > 0)) return "";
    return "You have detention! \n" + std::to_string(static_cast<long>(std::ceil(lockTime))) +
           " seconds remain!";
}

void DetentionTextScript::Update() {
    if (!door || !text) return;
    text->text = Label(door->LockTime());
}

VORTELAK_COMPONENT(DetentionTextScript);
