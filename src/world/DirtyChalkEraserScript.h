#pragma once
// The chalk cloud: a solid box (the inventory switches its collisions with the player off) that
// stops rays and bodies, shown by a puff of particles, removed 1 s after the particles' duration.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

namespace engine {
class ParticleSystem;
} // namespace engine

class DirtyChalkEraserScript : public engine::Behaviour {
public:
    /// Seconds the cloud outlasts its particles' emission.
    static constexpr float kLinger = 1.0f;

    /// The cloud's particles; found on the object or below when the scene leaves it unset.
    engine::Ref<engine::ParticleSystem> ps;

    static void Reflect(engine::TypeBuilder<DirtyChalkEraserScript>& t);

    /// Starts the countdown to the cloud's removal.
    void Start() override;

private:
    engine::Routine CountDown();
};
