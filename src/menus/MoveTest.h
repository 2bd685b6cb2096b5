#pragma once
// A test mover: slides its object along the world x axis by 0.1 units every frame.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class MoveTest : public engine::Behaviour {
public:
    /// Units per frame along world x.
    static constexpr float kStep = 0.1f;

    static void Reflect(engine::TypeBuilder<MoveTest>&) {}

    void Update() override;
};
