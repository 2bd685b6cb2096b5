/*
 * Ties the slider to the holders of the field of view. Awake sets the slider's range, then Start
 * loads the stored value, brings a bad one into range and applies it once. Later slider changes
 * run through ApplyFOVChange, which passes the value on to the config, the preferences, the label
 * and the cameras.
 */
#include "src/player/FOVController.h"

#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/common/Comfort.h"
#include "src/common/PrefKeys.h"
#include "src/player/CameraScript.h"
#include "src/player/FreeCameraConfig.h"

#include <cmath>
#include <string>

using namespace engine;

VORTELAK_COMPONENT(FOVController);

void FOVController::Reflect(TypeBuilder<FOVController>& t) {
    VORTELAK_REQUIRED_FIELDS(t, cameraConfig);
    VORTELAK_FIELDS(t, degreesText);
    VORTELAK_METHODS(t, ApplyFOVChange);
}

void FOVController::Awake() {
    fovSlider_ = GetComponent<Slider>();
    if (fovSlider_) {
        fovSlider_->minValue = 0;
        fovSlider_->maxValue = 100;
    }
}

void FOVController::Start() {
    if (!cameraConfig || !fovSlider_) return;
    float fov = Prefs::GetFloat(PrefKeys::CameraFOV, cameraConfig->fov);
    if (!std::isfinite(fov) || fov < 0 || fov > 100) {
        // A stored 130 becomes 100 and -5 becomes 0. NaN and infinity give no sensible nearest
        // value, so the config's own is taken.
        const float fixed = std::isfinite(fov) ? Clamp(fov, 0.0f, 100.0f) : cameraConfig->fov;
        Log::Warning("CameraFOV in the preferences is " + std::to_string(fov) + ", outside 0..100; using " +
                     std::to_string(fixed) + " (move the field-of-view slider to store a new value)");
        fov = fixed;
    }
    cameraConfig->fov = fov;
    // Set silently and before the listener exists, so the loaded value is applied once, by the
    // direct call below.
    fovSlider_->SetValueWithoutNotify(fov);
    fovSlider_->onValueChanged.AddListener(*this, [this](float v) { ApplyFOVChange(v); });
    ApplyFOVChange(fov);
}

void FOVController::ApplyFOVChange(float value) {
    if (cameraConfig) cameraConfig->fov = value;
    Prefs::SetFloat(PrefKeys::CameraFOV, value);
    Prefs::Save();
    if (degreesText) degreesText->text = Comfort::DegreesLabel(value);
    // Only the cameras get the limited value; the config and the preferences keep the slider's
    // number, which may be 0.
    if (Camera* cam = Camera::main()) cam->fieldOfView = FreeCameraConfig::UsableFieldOfView(value);
    if (CameraScript* cs = FindObjectOfType<CameraScript>()) cs->SetFOV(value);
}
