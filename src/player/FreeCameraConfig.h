#pragma once
// Camera settings shared by the camera, the field-of-view slider and the free-camera toggle: one
// instance in a scene, referenced by all three.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class FreeCameraConfig : public engine::Behaviour {
public:
    /// Vertical field of view in degrees.
    float fov = 60;
    float sensitivity = 2;
    /// Vertical look allowed.
    bool freeCameraMode = false;

    static void Reflect(engine::TypeBuilder<FreeCameraConfig>& t);

    /// Takes the stored field of view (kept to 0..100) and free-camera switch when the store has
    /// them, then replaces a field of view of 0 or less with 60. The menus that write them sit in
    /// a hidden pause menu, so the settings themselves bring them back at the next start.
    void OnEnable() override;

    /// The field of view a camera may really use, in degrees: a value the settings allow (0 to
    /// 100 from the slider) is kept inside [1, 179] so the projection stays finite.
    static float UsableFieldOfView(float fov);
};
