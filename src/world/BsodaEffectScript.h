#pragma once
// The shove a character feels from the soda jet or the sweeper. While a shoving object stays in
// the character's trigger volume, and for 1 s after its last contact, the character's agent moves
// with the forced velocity instead of its own steering. Any collider leaving the volume ends the
// shove at once.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class NavMeshAgent;
} // namespace engine

class BsodaEffectScript : public engine::Behaviour {
public:
    /// Seconds a shove holds after the last contact.
    static constexpr float kHoldSeconds = 1.0f;
    /// Share of the character's own agent speed, along its facing, that the sweeper adds.
    static constexpr float kSweepOwnShare = 0.1f;

    /// The character's own agent; taken before the first frame when the scene leaves it unset.
    engine::Ref<engine::NavMeshAgent> agent;
    /// Velocity forced on the character, units per second.
    engine::Vector3 otherVelocity{0, 0, 0};
    /// A shove is in effect.
    bool inBsoda = false;
    /// Seconds the shove still holds after the last contact.
    float failSave = 0;

    static void Reflect(engine::TypeBuilder<BsodaEffectScript>& t);

    void Start() override;
    /// Forces the agent's velocity while shoved and counts the hold down.
    void Update() override;
    /// A jet tagged "BSODA" or the sweeper in the volume (re)starts the shove.
    void OnTriggerStay(engine::Collider& other) override;
    /// Any collider leaving ends the shove.
    void OnTriggerExit(engine::Collider& other) override;
};
