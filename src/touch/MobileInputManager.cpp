/*
 * The run button arrives through the registered SetRunning and the stick through a listener added
 * in Start; both write static values, so all instances share one state.
 */
#include "src/touch/MobileInputManager.h"

#include "engine/core/Reflection.h"
#include "engine/ui/OnScreenStick.h"

using namespace engine;

void MobileInputManager::Reflect(TypeBuilder<MobileInputManager>& t) {
    VORTELAK_FIELDS(t, stick);
    VORTELAK_METHODS(t, SetRunning);
}

// The values are stored as given, without clamping, so the range is the caller's duty.
void MobileInputManager::SetAxis(float h, float v) {
    horizontalInput = h;
    verticalInput = v;
}

void MobileInputManager::SetRunning(bool running) { isRunning = running; }

void MobileInputManager::Start() {
    // The stick's event carries two values, which scene bindings cannot pass on.
    if (OnScreenStick* s = stick.get())
        s->onValueChanged.AddListener(*this, [this](float h, float v) { SetAxis(h, v); });
}

VORTELAK_COMPONENT(MobileInputManager);
