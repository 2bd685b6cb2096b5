/*
 * Checks the controller's `mouseLocked` flag each frame and, when set, calls UnlockMouse, which
 * also hides the reticle.
 */
#include "src/game/PauseMenuScript.h"

#include "engine/core/Reflection.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void PauseMenuScript::Reflect(TypeBuilder<PauseMenuScript>& t) { VORTELAK_REQUIRED_FIELDS(t, gc); }

void PauseMenuScript::Update() {
    if (gc && gc->mouseLocked) gc->UnlockMouse();
}

VORTELAK_COMPONENT(PauseMenuScript);
