#pragma once
// Shows the on-screen controls while the player uses touch and hides them on keys. It puts its own
// object to sleep before its first frame; MobileControllerWake (or anything else in the scene) wakes
// it, and from then on it follows the touch flag every frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class MobileController : public engine::Behaviour {
public:
    /// The control set shown on touch.
    engine::Ref<engine::GameObject> simpleControls;
    /// The second control set: only ever hidden here, never shown.
    engine::Ref<engine::GameObject> proControls;
    /// True while the controls are shown.
    bool active = false;

    static void Reflect(engine::TypeBuilder<MobileController>& t);

    void Start() override;
    void Update() override;
};
