/*
 * After Start has put the object to sleep, Update compares the shared touch flag with active and
 * acts only when they differ, so the sets are switched once per change.
 */
#include "src/touch/MobileController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "src/menus/InputTypeManager.h"

using namespace engine;

void MobileController::Reflect(TypeBuilder<MobileController>& t) {
    VORTELAK_FIELDS(t, simpleControls, proControls, active);
}

void MobileController::Start() { gameObject().SetActive(false); }

void MobileController::Update() {
    if (InputTypeManager::usingTouch && !active) {
        if (GameObject* s = simpleControls.get()) s->SetActive(true);
        active = true;
    } else if (!InputTypeManager::usingTouch && active) {
        // This set goes off too, although the branch above never turns it on: something else may
        // have shown it.
        if (GameObject* p = proControls.get()) p->SetActive(false);
        if (GameObject* s = simpleControls.get()) s->SetActive(false);
        active = false;
    }
}

VORTELAK_COMPONENT(MobileController);
