#pragma once
// Picks the desktop variant of a menu: activates `pC` before the first frame. The `mobile` variant is
// left as the scene has it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class PlatformSpecificMenu : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pC;
    engine::Ref<engine::GameObject> mobile;

    static void Reflect(engine::TypeBuilder<PlatformSpecificMenu>& t);

    void Start() override;
};
