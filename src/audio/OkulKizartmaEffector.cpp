#include "src/audio/OkulKizartmaEffector.h"

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"

using namespace engine;

namespace {
float SmoothStep01(float t) { return t * t * (3.0f - 2.0f * t); }
Color Blend(const Color& from, const Color& to, float s) { return from + (to - from) * s; }
} // namespace

void OkulKizartmaEffector::Reflect(TypeBuilder<OkulKizartmaEffector>& t) {
    VORTELAK_FIELDS(t, targetCamera, targetFOVAdd, transitionDuration, targetRedColor, mainDirectionalLight,
                    effectTriggered);
    VORTELAK_METHODS(t, EtrafiKizart);
}

void OkulKizartmaEffector::Start() {
    if (!targetCamera) targetCamera = Camera::main();
}

void OkulKizartmaEffector::EtrafiKizart() {
    if (Prefs::GetString(PrefKeys::CurrentMode, "") != Modes::TirvTaKendisi || effectTriggered) return;
    effectTriggered = true;
    StartRoutine(KizartmaRoutine());
    Log::Info("Tirvnın Ta Kendisi: Okul direkt kırmızıya dönüyor!");
}

Routine OkulKizartmaEffector::KizartmaRoutine() {
    Camera* cam = targetCamera.get();
    const float startFov = cam ? cam->fieldOfView : 0.0f;
    endFov_ = startFov + targetFOVAdd;
    const Color startAmbient = RenderSettings::ambientLight;
    const Color startFog = RenderSettings::fogColor;
    Light* light = mainDirectionalLight.get();
    const Color startLight = light ? light->color : Color(1, 1, 1, 1);
    RenderSettings::fog = true;

    // A blend of no length goes straight to red.
    float elapsed = 0;
    if (transitionDuration <= 0) {
        if (cam) cam->fieldOfView = endFov_;
        RenderSettings::ambientLight = targetRedColor;
        RenderSettings::fogColor = targetRedColor;
        if (light) light->color = targetRedColor;
    }
    // Each pass adds a frame of game time; the last one lands on t = 1, so the end values are exact.
    while (elapsed < transitionDuration) {
        elapsed += Time::delta();
        const float t = Clamp01(elapsed / transitionDuration);
        const float s = SmoothStep01(t);
        if (Camera* c = targetCamera.get()) c->fieldOfView = startFov + s * targetFOVAdd;
        RenderSettings::ambientLight = Blend(startAmbient, targetRedColor, s);
        RenderSettings::fogColor = Blend(startFog, targetRedColor, s);
        if (Light* l = mainDirectionalLight.get()) l->color = Blend(startLight, targetRedColor, s);
        co_await NextFrame{};
    }
    complete_ = true;
}

void OkulKizartmaEffector::LateUpdate() {
    // The camera script puts the player's chosen view back every frame; the red school keeps its
    // wider one for the rest of the scene.
    if (complete_ && targetCamera) targetCamera->fieldOfView = endFov_;
}

VORTELAK_COMPONENT(OkulKizartmaEffector);
