/*
 * Holds the shared camera settings and, on enabling, lays the stored preferences over the scene's
 * values. Limiting for a real camera is left to UsableFieldOfView, so fov itself may hold a number
 * outside that range.
 */
#include "src/player/FreeCameraConfig.h"

#include "engine/app/Prefs.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "src/common/PrefKeys.h"

#include <cmath>

using namespace engine;

VORTELAK_COMPONENT(FreeCameraConfig);

void FreeCameraConfig::Reflect(TypeBuilder<FreeCameraConfig>& t) {
    VORTELAK_FIELDS(t, fov, sensitivity, freeCameraMode);
}

void FreeCameraConfig::OnEnable() {
    if (Prefs::HasKey(PrefKeys::CameraFOV)) {
        const float stored = Prefs::GetFloat(PrefKeys::CameraFOV, fov);
        // A damaged value is left for the slider to report; the view keeps a usable one.
        if (std::isfinite(stored)) fov = Clamp(stored, 0.0f, 100.0f);
    }
    if (Prefs::HasKey(PrefKeys::FreeCameraMode))
        freeCameraMode = Prefs::GetInt(PrefKeys::FreeCameraMode, 0) != 0;
    // A stored 0 passes the clamp above and is replaced here, while 0.5 stays.
    if (fov <= 0) fov = PrefKeys::kDefaultCameraFOV;
}

float FreeCameraConfig::UsableFieldOfView(float fov) { return Clamp(fov, 1.0f, 179.0f); }
