/*
 * Turns the body with the look axis, then moves it along its own right and forward axes at walking
 * or running speed. Update picks the speed from the stamina the previous frame left and settles
 * stamina only after the move, from the velocity the controller then reports. Awake loads the look
 * sensitivity and Start fills the stamina, so both are ready before the first Update.
 */
#include "src/player/PlayerMovement.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "src/common/InputNames.h"
#include "src/common/PrefKeys.h"

#include <algorithm>

using namespace engine;

VORTELAK_COMPONENT(PlayerMovement);

void PlayerMovement::Reflect(TypeBuilder<PlayerMovement>& t) {
    VORTELAK_FIELDS(t, cc, walkSpeed, runSpeed, stamina, staminaDrop, staminaRise, staminaMax);
}

void PlayerMovement::Awake() {
    mouseSensitivity_ = Prefs::GetFloat(PrefKeys::MouseSensitivity, 0.0f);
    // A first run has no stored value; without one the body could not turn at all.
    if (mouseSensitivity_ <= 0) mouseSensitivity_ = kDefaultMouseSensitivity;
}

void PlayerMovement::Start() {
    stamina = staminaMax;
    Time::timeScale = 1;
    if (!cc) cc = GetComponent<CharacterController>();
}

void PlayerMovement::Update() {
    const float dt = Time::delta(); // already scaled by the time scale
    running_ = Input::GetButton(Buttons::Run);

    Transform& tr = transform();
    const Vector3 e = tr.eulerAngles();
    tr.SetEulerAngles(Vector3(e.x, e.y + Input::GetAxis(Axes::MouseX) * mouseSensitivity_ * dt, e.z));

    const float speed = (stamina > 0 && running_) ? runSpeed : walkSpeed;
    const Vector3 wish =
        tr.right() * Input::GetAxis(Axes::Strafe) + tr.forward() * Input::GetAxis(Axes::Forward);
    const float m = glm::length(wish);
    // A light push slows the walk: length 0.5 gives half speed. A full diagonal has length 1.41
    // and is capped at 1, so it is no faster than going straight.
    sensitivity_ = std::min(m, 1.0f);
    const Vector3 dir = m > 0.00001f ? wish / m : Vector3(0);
    if (cc) cc->Move(dir * speed * sensitivity_ * dt);

    if (!cc) return;
    if (glm::length(cc->velocity()) > cc->minMoveDistance) {
        if (running_) stamina = std::max(stamina - staminaDrop * dt, 0.0f);
    } else if (stamina < staminaMax) {
        // Refills only while standing; walking leaves stamina as it is. The last step may
        // overshoot, for example 99.9 + 10 * 0.02 = 100.1.
        stamina += staminaRise * dt;
    }
}
