#include "src/touch/MobileControllerWake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

using namespace engine;

void MobileControllerWake::Reflect(TypeBuilder<MobileControllerWake>& t) { VORTELAK_FIELDS(t, target); }

void MobileControllerWake::Start() {
    if (!target) {
        Log::Warning("MobileControllerWake on '" + gameObject().name +
                     "' has no target: set it to the object of the scene's MobileController, or the "
                     "on-screen controls never show.");
        return;
    }
    StartRoutine(WakeNextFrame());
}

Routine MobileControllerWake::WakeNextFrame() {
    // The switch sleeps in its own first frame; waking it in the same frame could come first.
    co_await NextFrame{};
    if (GameObject* t = target.get()) t->SetActive(true);
}

VORTELAK_COMPONENT(MobileControllerWake);
