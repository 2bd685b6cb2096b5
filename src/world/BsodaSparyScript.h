#pragma once
// The soda jet: it flies straight along its facing at `speed` for 30 s of game time and is then
// removed. It never slows or drops and is not removed on contact; against a wall it keeps pushing.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Rigidbody;
} // namespace engine

class BsodaSparyScript : public engine::Behaviour {
public:
    /// Seconds of game time the jet flies.
    static constexpr float kLifeSpan = 30.0f;

    /// Flight speed, units per second.
    float speed = 0;

    static void Reflect(engine::TypeBuilder<BsodaSparyScript>& t);

    /// Takes the body and sets it flying.
    void Start() override;
    /// Renews the flight velocity and counts the jet's life down.
    void Update() override;

    /// Seconds of flight left.
    float LifeSpan() const { return lifeSpan; }

private:
    void Fly();

    float lifeSpan = kLifeSpan;
    engine::Ref<engine::Rigidbody> rb;
};
