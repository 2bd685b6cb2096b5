#pragma once
// A faculty room's volume: a player standing in it stays guilty of "faculty" for one more second
// after every physics step inside, so the guilt runs out a second after leaving.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Collider;
} // namespace engine

class PlayerScript;

class FacultyTriggerScript : public engine::Behaviour {
public:
    /// Seconds of guilt each step in the room renews.
    static constexpr float kGuiltSeconds = 1.0f;

    /// The player; when unset, the player object that stands in the room is asked.
    engine::Ref<PlayerScript> ps;

    static void Reflect(engine::TypeBuilder<FacultyTriggerScript>& t);

    void OnTriggerStay(engine::Collider& other) override;
};
