#pragma once
// A loose body First Prize can push (a chair, a box): while he stays in its trigger volume, and for
// 1 s after his last contact, it flies with his agent's velocity plus a tenth of its own. Any
// collider leaving the volume lets it go at once; its own drag then slows it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Rigidbody;
} // namespace engine

class HuggingScript : public engine::Behaviour {
public:
    /// Seconds a push holds after the last contact.
    static constexpr float kHoldSeconds = 1.0f;
    /// Share of the body's own velocity kept in the push.
    static constexpr float kOwnShare = 0.1f;

    /// The own body; taken before the first frame.
    engine::Ref<engine::Rigidbody> rb;
    /// Velocity forced on the body, units per second.
    engine::Vector3 otherVelocity{0, 0, 0};
    /// A push is in effect.
    bool inBsoda = false;
    /// Seconds the push still holds after the last contact.
    float failSave = 0;

    static void Reflect(engine::TypeBuilder<HuggingScript>& t);

    void Awake() override;
    /// Counts the hold down.
    void Update() override;
    /// Forces the body's velocity while pushed.
    void FixedUpdate() override;
    /// First Prize in the volume (re)starts the push.
    void OnTriggerStay(engine::Collider& other) override;
    /// Any collider leaving ends the push.
    void OnTriggerExit(engine::Collider& other) override;
};
