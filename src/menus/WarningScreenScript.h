#pragma once
// The plain warning screen: any key or button goes to the main menu.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class WarningScreenScript : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<WarningScreenScript>&) {}

    void Update() override;
};
