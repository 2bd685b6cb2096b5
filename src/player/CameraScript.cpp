/*
 * Splits the look between two objects: Update turns the player's object by the yaw and keeps the
 * pitch in xRotation_, then LateUpdate places the camera at the player's position plus offset and
 * joins that pitch to the player's yaw. The shared config, when set, overrides the local
 * sensitivity and free-camera copies, so the setters write both. Start has to measure offset
 * before LateUpdate first adds it. The jump rope adds a height worked out in Update, and game over
 * replaces the following with a view of morvo.
 */
#include "src/player/CameraScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "src/common/Comfort.h"
#include "src/common/InputNames.h"
#include "src/player/FreeCameraConfig.h"
#include "src/player/PlayerScript.h"

#include <cmath>

using namespace engine;

VORTELAK_COMPONENT(CameraScript);

void CameraScript::Reflect(TypeBuilder<CameraScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, player, ps);
    VORTELAK_FIELDS(t, morvo, initVelocity, velocity, gravity, offset, jumpHeight, jumpHeightV3, cameraConfig,
                    sensitivity, touchSensitivity, freeCameraMode);
    VORTELAK_METHODS(t, ApplyAssetSettings, SetFOV, SetSensitivity, SetCameraMode);
}

void CameraScript::Awake() { camComp_ = GetComponent<Camera>(); }

void CameraScript::Start() {
    // A world-space difference that LateUpdate adds unrotated, so turning the player does not
    // swing the camera around it.
    if (player) offset = transform().position() - player->transform().position();
    ApplyAssetSettings();
    // The player reads its stored sensitivity in its own Start, which may run after this one; the
    // shared settings are applied to it again before the first look so that they always win.
    playerSettingsPending_ = true;
}

void CameraScript::ApplyAssetSettings() {
    if (!cameraConfig) return;
    // The config keeps the raw number and only the camera gets the limited one: a setting of 0 is
    // shown as 1 degree.
    if (camComp_) camComp_->fieldOfView = FreeCameraConfig::UsableFieldOfView(cameraConfig->fov);
    sensitivity = cameraConfig->sensitivity;
    if (ps) ps->mouseSensitivity = cameraConfig->sensitivity;
    freeCameraMode = cameraConfig->freeCameraMode;
}

void CameraScript::SetFOV(float fov) {
    if (cameraConfig) cameraConfig->fov = fov;
    if (camComp_) camComp_->fieldOfView = FreeCameraConfig::UsableFieldOfView(fov);
}

void CameraScript::SetSensitivity(float newSens) {
    sensitivity = newSens;
    if (cameraConfig) cameraConfig->sensitivity = newSens;
    if (ps) ps->mouseSensitivity = newSens;
}

void CameraScript::SetCameraMode(bool isFree) {
    freeCameraMode = isFree;
    if (cameraConfig) cameraConfig->freeCameraMode = isFree;
    // Update levels the pitch as well, but only while time runs; clearing it here also covers a
    // switch made in a paused menu.
    if (!isFree) xRotation_ = 0;
}

void CameraScript::Update() {
    if (playerSettingsPending_) {
        playerSettingsPending_ = false;
        if (cameraConfig && ps) ps->mouseSensitivity = cameraConfig->sensitivity;
    }

    // Read again on each Update, so a value written straight into the config reaches the camera
    // without a call to SetFOV.
    if (cameraConfig && camComp_)
        camComp_->fieldOfView = FreeCameraConfig::UsableFieldOfView(cameraConfig->fov);

    // While the game's time stands still (paused, a learning game, caught) the cursor is free for
    // the menus: moving it must not turn the view behind them.
    if (!(ps && ps->gameOver) && Time::timeScale != 0.0f) {
        float yaw = 0, pitch = 0;
        if (Input::touchCount() == 0) {
            // The player's sensitivity wins while it is above 0; otherwise this component's own
            // copy is used.
            const float sens = (ps && ps->mouseSensitivity > 0) ? ps->mouseSensitivity : sensitivity;
            yaw = sens * Input::GetAxis(Axes::MouseX);
            pitch = sens * Input::GetAxis(Axes::MouseY);
        } else {
            // Only a finger right of 30% of the screen width turns the view: on a 1920 pixel
            // screen x must exceed 576. With several such fingers moving, the last in the list
            // decides, because yaw and pitch are assigned, not summed.
            const float limit = 0.3f * static_cast<float>(Screen::width());
            for (const Touch& touch : Input::touches()) {
                if (touch.phase == TouchPhase::Moved && touch.position.x > limit) {
                    yaw = touch.deltaPosition.x * touchSensitivity;
                    pitch = touch.deltaPosition.y * touchSensitivity;
                }
            }
        }
        const bool freeCamera = cameraConfig ? cameraConfig->freeCameraMode : freeCameraMode;
        // Positive pitch looks down, so upward input is subtracted. From -85 an input of 10 gives
        // -95, which is held at -89, just short of vertical.
        xRotation_ = freeCamera ? Clamp(xRotation_ - pitch, -89.0f, 89.0f) : 0.0f;
        if (std::fabs(yaw) > 0.001f && player) player->transform().Rotate(vec3::up, yaw, Space::World);
    }

    if (ps && ps->jumpRope) {
        const float dt = Time::delta();
        // The speed changes before the height: with gravity 10, velocity 5 and dt 0.1 the speed
        // drops to 4 and the height then gains 0.4.
        velocity -= gravity * dt;
        jumpHeight += velocity * dt;
        // A jump can only start on the ground. It overwrites the velocity, so the fall speed left
        // from landing does not weaken the next jump.
        if (jumpHeight <= 0) {
            jumpHeight = 0;
            if (Input::GetKeyDown("space")) velocity = initVelocity;
        }
        jumpHeightV3 = Vector3(0, jumpHeight, 0);
    } else {
        lookBehind_ = Input::GetButton(Buttons::LookBehind) ? 180 : 0;
    }
}

void CameraScript::LateUpdate() {
    if (ps && ps->gameOver) {
        if (morvo) {
            const Vector3 m = morvo->position();
            // Two units in front of morvo and five up, aimed at the point five up on morvo itself,
            // so a horizontal forward gives a level view.
            transform().SetPosition(m + morvo->forward() * 2.0f + Vector3(0, 5, 0));
            transform().LookAt(m + Vector3(0, 5, 0));
        }
        // Leaves even when morvo is unset; the camera then stays where it was.
        return;
    }
    if (!player) return;
    const Transform& pt = player->transform();
    Vector3 pos = pt.position() + offset;
    // The jump still counts with the bob switched off; only the view stays on the ground.
    if (ps && ps->jumpRope && Comfort::JumpRopeBob()) pos += jumpHeightV3;
    transform().SetPosition(pos);
    // The half turn is added to the camera alone; the player's object keeps its heading.
    transform().SetRotation(Euler(xRotation_, pt.eulerAngles().y + static_cast<float>(lookBehind_), 0));
}
