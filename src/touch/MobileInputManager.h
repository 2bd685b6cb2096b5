#pragma once
// Holds the on-screen stick's push and the run button's state in class-wide values that keep their
// last values across scenes. The game itself reads the input layer, which the controls feed; these
// values are for whatever else wants them.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class OnScreenStick;
}

class MobileInputManager : public engine::Behaviour {
public:
    /// The stick's sideways and forward push, each in [-1, 1].
    static inline float horizontalInput = 0;
    static inline float verticalInput = 0;
    /// True while the run button is held.
    static inline bool isRunning = false;

    /// The on-screen stick whose push is stored through SetAxis; optional.
    engine::Ref<engine::OnScreenStick> stick;

    static void Reflect(engine::TypeBuilder<MobileInputManager>& t);

    /// Stores the stick's push (h sideways, v forward; each in [-1, 1]).
    void SetAxis(float h, float v);
    /// Stores whether the run button is held (bound to its held event in the scene).
    void SetRunning(bool running);

    void Start() override;
};
