/*
 * Switches one referenced object on in Start(), and does nothing when that reference is unset.
 */
#include "src/menus/PlatformSpecificMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

using namespace engine;

void PlatformSpecificMenu::Reflect(TypeBuilder<PlatformSpecificMenu>& t) { VORTELAK_FIELDS(t, pC, mobile); }

void PlatformSpecificMenu::Start() {
    if (pC) pC->SetActive(true);
}

VORTELAK_COMPONENT(PlatformSpecificMenu);
