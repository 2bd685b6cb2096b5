/*
 * Disables the collider of the referenced door, looking it up at the call rather than keeping it;
 * the door object stays active and nothing here enables the collider again.
 */
#include "src/endings/ExitDoor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

using namespace engine;

void ExitDoor::Reflect(TypeBuilder<ExitDoor>& t) {
    VORTELAK_FIELDS(t, exitDoorObject);
    VORTELAK_METHODS(t, DisableExitDoor);
}

void ExitDoor::DisableExitDoor() {
    if (!exitDoorObject) return;
    Collider* c = exitDoorObject->GetComponent<Collider>();
    if (!c) return;
    c->SetEnabled(false);
    Log::Info("ExitDoor Collider'ı kapatıldı!");
}

VORTELAK_COMPONENT(ExitDoor);
