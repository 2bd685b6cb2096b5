/*
 * Stops the linked agent and switches the dialogue object on when the component starts, and
 * switches that object off in EndEncounter. EndEncounter does not restart the agent; that is left
 * to the caller's side.
 */
#include "src/characters/NullEncounterScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavMeshAgent.h"

using namespace engine;

void NullEncounterScript::Reflect(TypeBuilder<NullEncounterScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, dialogue);
    VORTELAK_FIELDS(t, agent);
    VORTELAK_METHODS(t, EndEncounter);
}

void NullEncounterScript::Start() {
    if (agent) agent->SetIsStopped(true);
    if (dialogue) dialogue->SetActive(true);
    Log::Info("Null belirdi: diyalog başlıyor.");
}

void NullEncounterScript::EndEncounter() {
    if (dialogue) dialogue->SetActive(false);
}

VORTELAK_COMPONENT(NullEncounterScript);
