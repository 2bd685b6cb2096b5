#include "src/audio/OkulKizartmaEffector.h"

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "src/common/Comfort.h"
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
    started_ = true;
    if (blendWaiting_) {
        blendWaiting_ = false;
        StartRoutine(KizartmaRoutine());
    }
}

void OkulKizartmaEffector::EtrafiKizart() {
    if (Prefs::GetString(PrefKeys::CurrentMode, "") != Modes::TirvTaKendisi || effectTriggered) return;
    effectTriggered = true;
    if (started_)
        StartRoutine(KizartmaRoutine());
    else
        blendWaiting_ = true;
    Log::Info("Tirvnın Ta Kendisi: Okul direkt kırmızıya dönüyor!");
}

Routine OkulKizartmaEffector::KizartmaRoutine() {
    Camera* cam = targetCamera.get();
    baseFov_ = cam ? cam->fieldOfView : 0.0f;
    writtenFov_ = baseFov_;
    const Color startAmbient = RenderSettings::ambientLight;
    const Color startFog = RenderSettings::fogColor;
    Light* light = mainDirectionalLight.get();
    const Color startLight = light ? light->color : Color(1, 1, 1, 1);
    RenderSettings::fog = true;

    // A blend of no length goes straight to red.
    float elapsed = 0;
    if (transitionDuration <= 0) {
        WidenView(1);
        RenderSettings::ambientLight = targetRedColor;
        RenderSettings::fogColor = targetRedColor;
        if (light) light->color = targetRedColor;
    }
    // Each pass adds a frame of game time; the last one lands on t = 1, so the end values are exact.
    while (elapsed < transitionDuration) {
        elapsed += Time::delta();
        const float t = Clamp01(elapsed / transitionDuration);
        const float s = SmoothStep01(t);
        WidenView(s);
        RenderSettings::ambientLight = Blend(startAmbient, targetRedColor, s);
        RenderSettings::fogColor = Blend(startFog, targetRedColor, s);
        if (Light* l = mainDirectionalLight.get()) l->color = Blend(startLight, targetRedColor, s);
        co_await NextFrame{};
    }
    complete_ = true;
}

void OkulKizartmaEffector::WidenView(float s) {
    Camera* cam = targetCamera.get();
    if (!cam || !Comfort::RedZoomKick()) return;
    // A view set by someone else since our last frame (the camera script applies the player's chosen
    // field of view every frame) is the new base, so the school widens the player's own view.
    if (cam->fieldOfView != writtenFov_) baseFov_ = cam->fieldOfView;
    cam->fieldOfView = baseFov_ + s * targetFOVAdd;
    writtenFov_ = cam->fieldOfView;
}

void OkulKizartmaEffector::LateUpdate() {
    // The red school keeps its wider view for the rest of the scene.
    if (complete_) WidenView(1);
}

VORTELAK_COMPONENT(OkulKizartmaEffector);
