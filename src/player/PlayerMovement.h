#pragma once
// A lean first-person mover for scenes without the full player controller: walks, runs on a
// stamina budget and turns with the horizontal look axis.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class CharacterController;
}

class PlayerMovement : public engine::Behaviour {
public:
    engine::Ref<engine::CharacterController> cc;
    /// Units per second.
    float walkSpeed = 10;
    float runSpeed = 16;
    /// Current stamina, 0 to about staminaMax.
    float stamina = 0;
    /// Per second of running / of standing.
    float staminaDrop = 10;
    float staminaRise = 10;
    float staminaMax = 100;

    static void Reflect(engine::TypeBuilder<PlayerMovement>& t);

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Look sensitivity in degrees per second per unit of "Mouse X".
    float mouseSensitivity() const { return mouseSensitivity_; }
    /// Movement scale of this frame, 0 to 1.
    float sensitivity() const { return sensitivity_; }
    bool running() const { return running_; }

    /// Sensitivity used when the store holds none (the options screen's own starting value).
    static constexpr float kDefaultMouseSensitivity = 200.0f;

private:
    float sensitivity_ = 0;
    float mouseSensitivity_ = 0;
    bool running_ = false;
};
