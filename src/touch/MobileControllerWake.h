#pragma once
// Wakes the touch-control switch one frame after the scene starts, once the switch has put its own
// object to sleep; from then on the switch follows the touch flag.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

class MobileControllerWake : public engine::Behaviour {
public:
    /// The object of the switch (MobileController) to wake.
    engine::Ref<engine::GameObject> target;

    static void Reflect(engine::TypeBuilder<MobileControllerWake>& t);

    void Start() override;

private:
    engine::Routine WakeNextFrame();
};
