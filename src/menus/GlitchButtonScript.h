#pragma once
// Switches the glitch style's menu button on before the first frame, so it takes clicks.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Button;
}

class GlitchButtonScript : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    /// The button's hover behaviour; any behaviour, enabled with the button.
    engine::Ref<engine::Behaviour> moS;

    static void Reflect(engine::TypeBuilder<GlitchButtonScript>& t);

    void Start() override;
};
