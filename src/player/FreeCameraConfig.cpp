#include "src/player/FreeCameraConfig.h"

#include "engine/core/Math.h"

using namespace engine;

VORTELAK_COMPONENT(FreeCameraConfig);

void FreeCameraConfig::Reflect(TypeBuilder<FreeCameraConfig>& t) {
    t.field("fov", &FreeCameraConfig::fov)
        .field("sensitivity", &FreeCameraConfig::sensitivity)
        .field("freeCameraMode", &FreeCameraConfig::freeCameraMode);
}

void FreeCameraConfig::OnEnable() {
    if (fov <= 0) fov = 60;
}

float FreeCameraConfig::UsableFieldOfView(float fov) { return Clamp(fov, 1.0f, 179.0f); }
