#pragma once
// A test enemy: chases the player while it sees him (layers 0 and 1), otherwise wanders, picking a
// new target at most once a second once it has stopped.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class NavMeshAgent;
class Transform;
} // namespace engine

class AILocationSelectorScript;

class AgentTest : public engine::Behaviour {
public:
    /// What the sight ray meets: layers 0 and 1.
    static constexpr int kSightMask = (1 << 0) | (1 << 1);
    /// Seconds between wander picks and after a sighting.
    static constexpr float kCoolDown = 1.0f;
    /// At or below this speed (units/s) the agent counts as arrived or stuck.
    static constexpr float kStandingSpeed = 1.0f;

    /// True while it sees the player.
    bool db = false;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> wanderTarget;
    engine::Ref<AILocationSelectorScript> wanderer;
    /// Seconds before it may wander again.
    float coolDown = 0;
    engine::Ref<engine::NavMeshAgent> agent;

    static void Reflect(engine::TypeBuilder<AgentTest>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Wander();
};
