#pragma once
// A button that opens a screen: its click activates `screen`.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class BasicButtonScript : public engine::Behaviour {
public:
    /// The screen (panel) the click activates.
    engine::Ref<engine::GameObject> screen;

    static void Reflect(engine::TypeBuilder<BasicButtonScript>& t);

    void Start() override;
};
