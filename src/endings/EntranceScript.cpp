/*
 * Moves an entrance down or up by a fixed step and watches the controller's exit count each frame
 * to decide when to enable the barrier. Both moves start from the current position, so each Raise
 * undoes one Lower, and two Lowers in a row leave it 20 units down. Nothing here disables the
 * barrier again.
 */
#include "src/endings/EntranceScript.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/common/Modes.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void EntranceScript::Reflect(TypeBuilder<EntranceScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc, barrier, map, wall);
    VORTELAK_FIELDS(t, EntranceID);
    VORTELAK_METHODS(t, Lower, Raise);
}

void EntranceScript::Update() {
    if (!gc || !barrier) return;
    const int exits = static_cast<int>(gc->entrances.size());
    // With four entrances this holds from the third counted exit.
    if (gc->exitsReached >= exits - 1 && gc->style == Styles::Glitch && gc->finaleMode && !barrier->enabled())
        barrier->SetEnabled(true);
}

void EntranceScript::Lower() {
    transform().SetPosition(transform().position() - Vector3(0, kDrop, 0));
    // A missing map leaves the wall as it was rather than blank.
    if (gc && gc->finaleMode && wall && map) wall->SetSharedMaterial(map);
}

void EntranceScript::Raise() { transform().SetPosition(transform().position() + Vector3(0, kDrop, 0)); }

VORTELAK_COMPONENT(EntranceScript);
