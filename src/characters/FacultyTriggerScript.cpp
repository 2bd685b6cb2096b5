/*
 * Renews the guilt while the player is in the volume and keeps no timer of its own.
 */
#include "src/characters/FacultyTriggerScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "src/common/Guilt.h"
#include "src/common/Tags.h"
#include "src/player/PlayerScript.h"

using namespace engine;

void FacultyTriggerScript::Reflect(TypeBuilder<FacultyTriggerScript>& t) { VORTELAK_FIELDS(t, ps); }

void FacultyTriggerScript::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    // A set ps wins over the object in the room; when neither gives a PlayerScript, the step does
    // nothing.
    PlayerScript* player = ps ? ps.get() : other.gameObject().GetComponent<PlayerScript>();
    if (player) player->ResetGuilt(Guilt::Faculty, kGuiltSeconds);
}

VORTELAK_COMPONENT(FacultyTriggerScript);
