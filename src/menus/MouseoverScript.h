#pragma once
// Event relay for hovering: the pointer entering the control or the control gaining the keyboard
// selection fires `mouseOver`; leaving or losing the selection fires `mouseLeave`.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectFwd.h"

class MouseoverScript : public engine::Behaviour {
public:
    engine::Event<> mouseOver;
    engine::Event<> mouseLeave;

    static void Reflect(engine::TypeBuilder<MouseoverScript>& t);

    void OnPointerEnter(const engine::PointerEventData&) override;
    void OnPointerExit(const engine::PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;
};
