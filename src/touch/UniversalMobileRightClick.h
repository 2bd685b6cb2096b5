#pragma once
// A touch button that stands in for a right click: pressing it fires another button's click event,
// so every listener of that button runs as if it had been clicked.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Button;
}

class UniversalMobileRightClick : public engine::Behaviour {
public:
    /// The button whose click event is fired; optional (without it a press only logs).
    engine::Ref<engine::Button> targetButton;

    static void Reflect(engine::TypeBuilder<UniversalMobileRightClick>& t);

    void OnPointerDown(const engine::PointerEventData& e) override;
};
