/*
 * Moves the player each frame and keeps the stamina, guilt and forced-motion state that the
 * movement depends on. The trigger callbacks only set flags and timers, such as sweeping, hugging
 * and sweepingFailsave; Movement turns these into one motion vector for the controller. Update
 * restores the height first, then moves, then settles stamina from the resulting velocity, and
 * last runs down the timers. The catch and the boots each run a routine beside this, with a stored
 * handle so that a restart replaces the old one.
 */
#include "src/player/PlayerScript.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "src/common/Guilt.h"
#include "src/common/InputNames.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"
#include "src/common/Tags.h"
#include "src/player/ControllerLink.h"
#include "src/player/DoorLink.h"
#include "src/player/PlaytimeLink.h"

using namespace engine;

VORTELAK_COMPONENT(PlayerScript);

namespace {

// A missing agent counts as one standing still, so the callers need no check of their own.
Vector3 AgentVelocity(const Ref<NavMeshAgent>& agent) { return agent ? agent->velocity() : Vector3(0); }

} // namespace

void PlayerScript::Reflect(TypeBuilder<PlayerScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc);
    VORTELAK_FIELDS(t, door, playtime, gameOver, jumpRope, sweeping, hugging, bootsActive, principalBugFixer,
                    sweepingFailsave, frozenPosition, mouseSensitivity, walkSpeed, runSpeed, maxStamina,
                    staminaRate, guilt, stamina, cc, gottaSweep, firstPrize, firstPrizeTransform, guiltType,
                    jumpRopeScreen, height, blackSky, staminaBar, hud, mobile1, mobile2);
    VORTELAK_METHODS(t, ActivateJumpRope, DeactivateJumpRope, ActivateBoots);
}

void PlayerScript::Start() {
    if (Prefs::GetInt(PrefKeys::AnalogMove, 0) == 1) sensitivityActive_ = true;
    // The height in the scene at the start replaces the field's value, and Update holds the player
    // to it from then on.
    height = transform().position().y;
    stamina = maxStamina;
    principalBugFixer = 1;
    const float stored = Prefs::GetFloat(PrefKeys::MouseSensitivity, 0.0f);
    mouseSensitivity = stored > 0 ? stored : PrefKeys::kFallbackMouseSensitivity;
    // The controller normally sits on the player itself; scene data may leave the field empty.
    if (!cc) cc = GetComponent<CharacterController>();
}

float PlayerScript::ControllerSpeed() const { return cc ? glm::length(cc->velocity()) : 0.0f; }

void PlayerScript::Update() {
    const Vector3 p = transform().position();
    // Undoes any vertical change since the last frame, before Movement uses the same height for
    // its hold point.
    transform().SetPosition(Vector3(p.x, height, p.z));

    Movement();
    Stamina();

    const float dt = Time::delta();
    if (guilt > 0) guilt -= dt;

    if (cc && cc->velocity() != Vector3(0)) {
        if (gc) gc->LockMouse();
    }

    // Movement cancels walking during the rope but tests sweeping and hugging first, so those can
    // still drag the player the one unit from frozenPosition that ends the game.
    if (jumpRope && Distance(transform().position(), frozenPosition) >= 1.0f) DeactivateJumpRope();

    // Contact sets this back to 1 second. When it runs out both flags are cleared, so a forced
    // motion ends even if no trigger exit arrives.
    if (sweepingFailsave > 0) {
        sweepingFailsave -= dt;
    } else {
        sweeping = false;
        hugging = false;
    }
}

void PlayerScript::Movement() {
    const float dt = Time::delta();
    const Transform& tr = transform();
    Vector3 wish = tr.forward() * Input::GetAxis(Axes::Forward) + tr.right() * Input::GetAxis(Axes::Strafe);
    const float m = glm::length(wish);

    float speed;
    if (stamina > 0 && Input::GetButton(Buttons::Run)) {
        sensitivity_ = 1;
        speed = runSpeed;
        // Running guilt is topped up only once guilt is down to 0.1, so it fades within a tenth of
        // a second after the run stops and never replaces a longer guilt of another kind.
        if (ControllerSpeed() > 0.1f && !hugging && !sweeping && guilt <= 0.1f) {
            guilt = 0.1f;
            guiltType = Guilt::Running;
        }
    } else {
        speed = walkSpeed;
        // Only walking can follow the stick: with analog movement on, a push of 0.4 gives 0.4 of
        // the walking speed. Running is at full scale for any push.
        sensitivity_ = sensitivityActive_ ? std::min(m, 1.0f) : 1.0f;
    }
    playerSpeed_ = speed * dt;
    const Vector3 dir = m > 0.00001f ? wish / m : Vector3(0);
    moveDirection_ = dir * playerSpeed_ * sensitivity_;

    if (sweeping && !bootsActive) {
        Vector3 agentVelocity(0);
        agentVelocity = AgentVelocity(gottaSweep);
        // The player's own motion already contains the frame time, so the agent's velocity is
        // multiplied by it to match. Own input keeps 30 percent: walking at 10 units per second
        // adds 3.
        moveDirection_ = agentVelocity * dt + moveDirection_ * 0.3f;
    } else if (hugging && !bootsActive) {
        // Without the hugger's transform there is no hold point; the player walks on.
        if (firstPrizeTransform) {
            const Vector3 fp = firstPrizeTransform->position();
            const Vector3 facing = firstPrizeTransform->forward();
            // The hold point lies ahead of the hugger, with the facing rounded per axis to -1, 0
            // or 1. A facing of (0.8, 0.6) becomes (1, 1), an offset of 3 units on both axes;
            // (0.95, 0.3) becomes (1, 0).
            const Vector3 target(fp.x + 3.0f * RoundHalfEven(facing.x), height,
                                 fp.z + 3.0f * RoundHalfEven(facing.z));
            Vector3 agentVelocity(0);
            agentVelocity = AgentVelocity(firstPrize);
            // The gap to the hold point is not scaled by the frame time, so the whole of it is
            // asked for in one move. A factor of 0 cancels the player's own walking too, because
            // this replaces the motion instead of adding to it.
            moveDirection_ = (agentVelocity * 1.2f * dt + (target - transform().position())) *
                             static_cast<float>(principalBugFixer);
        }
    } else if (jumpRope) {
        moveDirection_ = Vector3(0);
    }

    if (cc) cc->Move(moveDirection_);
}

void PlayerScript::Stamina() {
    const float dt = Time::delta();
    if (ControllerSpeed() > 0.1f) {
        if (Input::GetButton(Buttons::Run) && stamina > 0) stamina -= staminaRate * dt;
        // Emptying the bar costs extra: from -5, at 10 per second, the player must stand for about
        // half a second before running works again. Moving while still below zero, even at a walk,
        // drops it back to -5.
        if (stamina < 0 && stamina > -5) stamina = -5;
    } else if (stamina < maxStamina) {
        stamina += staminaRate * dt;
    }
    if (staminaBar) staminaBar->SetValue(maxStamina != 0 ? stamina / maxStamina * 100.0f : 0.0f);
}

void PlayerScript::OnTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject().name;
    if (name == ObjectNames::Morvo) {
        AudioSource* device = gc ? gc->AudioDevice() : nullptr;
        if (device) device->Stop();
        // Must be set before the routine starts, since its loop runs only while this is true.
        gameOver = true;
        if (blackSky) RenderSettings::skybox = blackSky;
        // A second touch must not leave two copies of the routine running.
        if (hudOffRoutine_) StopRoutine(hudOffRoutine_);
        hudOffRoutine_ = StartRoutine(KeepTheHudOff());
        const int roll = Random::Range(0, 99);
        // Rolls 0 to 3 pass. A device can only have come from gc, so checking the device also
        // covers the calls on gc.
        if (roll <= 3 && device && gc->RunStyle() == Styles::Glitch &&
            Prefs::GetInt(PrefKeys::NullDefeated, 0) == 0)
            device->PlayOneShot(gc->NullLaugh());
    } else if (name == ObjectNames::Playtime && !jumpRope) {
        const PlaytimeLink* girl =
            playtime ? playtime.get() : other.gameObject().GetComponent<PlaytimeLink>();
        if (girl && girl->PlayCool() <= 0) ActivateJumpRope();
    }
}

void PlayerScript::OnTriggerStay(Collider& other) {
    const std::string& name = other.gameObject().name;
    if (name == ObjectNames::GottaSweep) {
        sweeping = true;
        sweepingFailsave = 1;
    } else if (name == ObjectNames::FirstPrize) {
        // A slow touch neither starts a hug nor renews the timer, so a hug in progress lapses
        // within a second once the agent drops to 5 units per second or less.
        if (glm::length(AgentVelocity(firstPrize)) > 5.0f) {
            hugging = true;
            sweepingFailsave = 1;
        }
    }
}

void PlayerScript::OnTriggerExit(Collider& other) {
    const std::string& name = other.gameObject().name;
    if (name == ObjectNames::OfficeTrigger) {
        // Walking out of the office before the detention's lock ends counts as escaping it.
        if (door && door->LockTime() >= guilt) {
            guilt = door->LockTime();
            guiltType = Guilt::Escape;
        }
    } else if (name == ObjectNames::GottaSweep) {
        sweeping = false;
    } else if (name == ObjectNames::FirstPrize) {
        hugging = false;
    }
}

void PlayerScript::ResetGuilt(const std::string& type, float amount) {
    // An equal amount still takes over the type: with 2 seconds left, a call with 2 changes the
    // rule, while a call with 1 is ignored.
    if (amount >= guilt) {
        guilt = amount;
        guiltType = type;
    }
}

void PlayerScript::ActivateJumpRope() {
    if (jumpRopeScreen) jumpRopeScreen->SetActive(true);
    jumpRope = true;
    frozenPosition = transform().position();
}

void PlayerScript::DeactivateJumpRope() {
    if (jumpRopeScreen) jumpRopeScreen->SetActive(false);
    jumpRope = false;
}

void PlayerScript::ActivateBoots() {
    bootsActive = true;
    // The old timer would otherwise clear the boots early: with a second call after 10 seconds,
    // they would end at 15 instead of 25.
    if (bootRoutine_) StopRoutine(bootRoutine_);
    bootRoutine_ = StartRoutine(BootTimer());
}

Routine PlayerScript::KeepTheHudOff() {
    while (gameOver) {
        if (hud) hud->SetEnabled(false);
        if (mobile1) mobile1->SetEnabled(false);
        if (mobile2) mobile2->SetEnabled(false);
        if (jumpRopeScreen) jumpRopeScreen->SetActive(false);
        // Repeats at the end of every frame, so a canvas switched on by other code during the
        // frame is switched off again.
        co_await EndOfFrame{};
    }
}

Routine PlayerScript::BootTimer() {
    float bootTime = 15.0f;
    while (bootTime > 0) {
        // Counts scaled time, so the boots do not wear off while the time scale is 0.
        bootTime -= Time::delta();
        co_await NextFrame{};
    }
    bootsActive = false;
}
