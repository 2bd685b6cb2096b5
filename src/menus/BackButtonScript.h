#pragma once
// A button that closes a screen: its click deactivates `screen`. Paired with a BasicButtonScript on
// the same button it switches from one page to another.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class BackButtonScript : public engine::Behaviour {
public:
    /// The screen (panel) the click deactivates.
    engine::Ref<engine::GameObject> screen;

    static void Reflect(engine::TypeBuilder<BackButtonScript>& t);

    void Start() override;
};
