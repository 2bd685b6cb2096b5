#pragma once
// A click test: a click through the pointer on the object named "MathNotebook" switches this
// behaviour's own object off.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class ClickableTest : public engine::Behaviour {
public:
    /// The object name a click must meet.
    static constexpr const char* kTarget = "MathNotebook";

    static void Reflect(engine::TypeBuilder<ClickableTest>& t);

    void Update() override;
};
