#pragma once
// Switches the glitch style's menu button and its hover relay on before the first frame, so it takes
// clicks and reacts to hovering.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/menus/MouseoverScript.h"

namespace engine {
class Button;
}

class GlitchButtonScript : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    /// The button's hover relay, enabled with the button.
    engine::Ref<MouseoverScript> moS;

    static void Reflect(engine::TypeBuilder<GlitchButtonScript>& t);

    void Start() override;
};
