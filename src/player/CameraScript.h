#pragma once
// The first-person camera: follows the player, turns the player's object with the mouse or a
// finger, tilts when the free camera is on, looks behind, bobs during the jump rope and faces the
// teacher after a catch.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
} // namespace engine

class FreeCameraConfig;
class PlayerScript;

class CameraScript : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerScript> ps;
    /// The teacher, looked at after a catch.
    engine::Ref<engine::Transform> morvo;
    /// Units per second: the jump's starting upward speed, its current speed, and the pull down
    /// (units per second squared).
    float initVelocity = 0;
    float velocity = 0;
    float gravity = 0;
    /// Camera position minus player position, measured before the first frame.
    engine::Vector3 offset{0, 0, 0};
    float jumpHeight = 0;
    engine::Vector3 jumpHeightV3{0, 0, 0};
    engine::Ref<FreeCameraConfig> cameraConfig;
    /// Look sensitivity when the player has none.
    float sensitivity = 2;
    /// Degrees per pixel of a finger drag.
    float touchSensitivity = 0.2f;
    /// Own copy of the free-camera switch, used without shared settings.
    bool freeCameraMode = false;

    static void Reflect(engine::TypeBuilder<CameraScript>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// Copies the shared settings into this camera and the player; nothing without them.
    void ApplyAssetSettings();
    /// Sets the field of view (degrees) in the shared settings and on the camera.
    void SetFOV(float fov);
    /// Sets the look sensitivity here, in the shared settings and on the player.
    void SetSensitivity(float newSens);
    /// Switches vertical look; switching it off levels the view.
    void SetCameraMode(bool isFree);

    /// Pitch in degrees (positive looks down).
    float xRotation() const { return xRotation_; }
    /// 180 while looking behind, else 0.
    int lookBehind() const { return lookBehind_; }
    engine::Camera* camComp() const { return camComp_.get(); }

private:
    engine::Ref<engine::Camera> camComp_;
    int lookBehind_ = 0;
    float xRotation_ = 0;
    bool playerSettingsPending_ = false;
};
