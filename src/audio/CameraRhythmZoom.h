#pragma once
// Narrows the main camera's field of view on the loud moments of a music source, with a springy
// bounce or a hard cut, and steers it back to its base between beats. The base is the view at the
// start, or the one someone else (the camera script, the options) set since the zoom's last frame.
// Runs on real time after every frame's updates, so it also moves while the game is paused. With the
// comfort switch off it leaves the view at its base.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/audio/MusicLoudness.h"

namespace engine {
class AudioSource;
class Camera;
} // namespace engine

/// How a beat zooms the camera.
enum class ZoomStili { AnimasyonluYayli = 0, NetVeSert = 1 };

class CameraRhythmZoom : public engine::Behaviour {
public:
    /// The music to follow; the own audio source when unset.
    engine::Ref<engine::AudioSource> hedefMuzikKaynaki;
    ZoomStili secilenStil = ZoomStili::AnimasyonluYayli;
    /// Loudness (mean absolute sample, 0 to 1) above which a frame is a beat.
    float rhythmThreshold = 0.15f;
    /// Degrees by which a beat narrows the field of view.
    float fovZoomMiktari = 10;

    static void Reflect(engine::TypeBuilder<CameraRhythmZoom>& t);

    void Start() override;
    void LateUpdate() override;

    /// Degrees currently taken off the field of view.
    float CurrentZoom() const { return currentZoom; }
    /// The spring's speed in degrees per second (springy style).
    float ZoomVelocity() const { return zoomVelocity; }
    /// The base field of view in degrees: the camera's at the start, or the last one set by others.
    float OriginalFOV() const { return originalFOV; }
    /// A main camera was found before the first frame.
    bool IsInitialized() const { return isInitialized; }

private:
    void FollowBeat(float dt, bool beat);

    engine::Ref<engine::Camera> targetCamera;
    float originalFOV = 60;
    LoudnessBuffer sampleData{};
    float currentZoom = 0;
    float zoomVelocity = 0;
    bool isInitialized = false;
    /// The field of view this behaviour left on the camera last frame.
    float writtenFOV_ = 60;
};

VORTELAK_ENUM(ZoomStili, "AnimasyonluYayli", "NetVeSert")
