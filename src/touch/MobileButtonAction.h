#pragma once
// A touch button that returns to the main menu when pressed.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

#include <string>

class MobileButtonAction : public engine::Behaviour {
public:
    std::string mainMenuSceneName = "MainMenu";

    static void Reflect(engine::TypeBuilder<MobileButtonAction>& t);

    /// A press with the primary pointer (a finger or the left button) loads `mainMenuSceneName`.
    void OnPointerDown(const engine::PointerEventData& e) override;
};
