/*
 * The lamp keeps no state of its own: each frame its material is worked out from the door's two
 * flags.
 */
#include "src/world/DarkDoorScript.h"

#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "src/world/SwingingDoorScript.h"

using namespace engine;

void DarkDoorScript::Reflect(TypeBuilder<DarkDoorScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, door, mesh, lightDoo0, lightDoo60, lightDooLock);
}

void DarkDoorScript::Update() {
    if (!door || !mesh) return;
    // A door that is both open and locked shows lightDoo60.
    const auto& m = door->bDoorOpen ? lightDoo60 : door->bDoorLocked ? lightDooLock : lightDoo0;
    // Assigned only on a change; an unset material leaves the lamp as it was.
    if (m && mesh->sharedMaterial() != m) mesh->SetSharedMaterial(m);
}

VORTELAK_COMPONENT(DarkDoorScript);
