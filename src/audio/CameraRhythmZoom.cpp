#include "src/audio/CameraRhythmZoom.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "src/common/Comfort.h"

using namespace engine;

namespace {
/// Rates below are shares of the way covered per second of real time (per frame: dt × rate).
constexpr float kCutReturnRate = 15;
constexpr float kFovFollowRate = 30;
constexpr float kFovRestRate = 20;
/// The spring: its pull per degree of zoom, and the damping applied once per frame.
constexpr float kSpringConstant = 40;
constexpr float kSpringDamping = 0.8f;
} // namespace

void CameraRhythmZoom::Reflect(TypeBuilder<CameraRhythmZoom>& t) {
    VORTELAK_FIELDS(t, hedefMuzikKaynaki, secilenStil, rhythmThreshold, fovZoomMiktari);
}

void CameraRhythmZoom::Start() {
    targetCamera = Camera::main();
    if (targetCamera) {
        originalFOV = targetCamera->fieldOfView;
        writtenFOV_ = originalFOV;
        isInitialized = true;
    } else {
        Log::Warning("CameraRhythmZoom '" + gameObject().name +
                     "': ana kamera yok; zoom çalışmayacak. Sahnede MainCamera etiketli bir kamera olmalı");
    }
    if (!hedefMuzikKaynaki) hedefMuzikKaynaki = GetComponent<AudioSource>();
}

void CameraRhythmZoom::FollowBeat(float dt, bool beat) {
    switch (secilenStil) {
    case ZoomStili::NetVeSert:
        currentZoom = beat ? fovZoomMiktari : Lerp(currentZoom, 0.0f, dt * kCutReturnRate);
        break;
    case ZoomStili::AnimasyonluYayli:
        if (beat) zoomVelocity += 2 * fovZoomMiktari;
        zoomVelocity = (zoomVelocity + currentZoom * -kSpringConstant * dt) * kSpringDamping;
        currentZoom += zoomVelocity * dt;
        break;
    }
}

void CameraRhythmZoom::LateUpdate() {
    if (!isInitialized || !targetCamera || !hedefMuzikKaynaki) return;
    const float dt = Time::unscaledDelta();
    Camera& cam = *targetCamera;
    // A view set by someone else since our last frame (the camera script applies the player's chosen
    // field of view every frame, the options slider a new one) is the new base: the zoom narrows the
    // player's view instead of pulling it back to the one of the first frame.
    if (cam.fieldOfView != writtenFOV_) originalFOV = cam.fieldOfView;
    if (!Comfort::BeatZoom()) {
        // Switched off: the view stands at its base, and a later switch-on starts from rest.
        currentZoom = 0;
        zoomVelocity = 0;
        cam.fieldOfView = originalFOV;
        writtenFOV_ = originalFOV;
        return;
    }
    if (hedefMuzikKaynaki->isPlaying()) {
        FollowBeat(dt, IsBeat(MeasureLoudness(*hedefMuzikKaynaki, sampleData), rhythmThreshold));
        cam.fieldOfView = Lerp(cam.fieldOfView, originalFOV - currentZoom, dt * kFovFollowRate);
    } else {
        currentZoom = Lerp(currentZoom, 0.0f, dt * kCutReturnRate);
        cam.fieldOfView = Lerp(cam.fieldOfView, originalFOV - currentZoom, dt * kFovRestRate);
    }
    writtenFOV_ = cam.fieldOfView;
}

VORTELAK_COMPONENT(CameraRhythmZoom);
