#include "src/game/PauseMenuScript.h"

#include "src/game/GameControllerScript.h"

using namespace engine;

void PauseMenuScript::Reflect(TypeBuilder<PauseMenuScript>& t) { t.field("gc", &PauseMenuScript::gc); }

void PauseMenuScript::Update() {
    if (gc && gc->mouseLocked) gc->UnlockMouse();
}

VORTELAK_COMPONENT(PauseMenuScript);
