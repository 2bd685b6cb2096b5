#pragma once
// The red school: triggered in the red-school mode, it widens the camera's view and blends the
// ambient light, the fog colour and the main directional light to a deep red over a few seconds of
// game time, with a smooth start and end. It fires once per scene and nothing turns it back.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class Light;
} // namespace engine

class OkulKizartmaEffector : public engine::Behaviour {
public:
    /// The camera whose view widens; the main camera when unset.
    engine::Ref<engine::Camera> targetCamera;
    /// Degrees added to the field of view.
    float targetFOVAdd = 15;
    /// Length of the blend, seconds of game time (it halts while the time scale is 0).
    float transitionDuration = 3.5f;
    /// What ambient light, fog and the directional light blend to.
    engine::Color targetRedColor{0.7f, 0.0f, 0.0f, 1.0f};
    /// The scene's main light; optional.
    engine::Ref<engine::Light> mainDirectionalLight;
    /// Set at the first trigger in the red-school mode.
    bool effectTriggered = false;

    static void Reflect(engine::TypeBuilder<OkulKizartmaEffector>& t);

    void Start() override;
    void LateUpdate() override;

    /// Turns the school red when the stored mode is the red-school one; at most once per scene.
    void EtrafiKizart();

    /// True once the blend has reached full red.
    bool IsComplete() const { return complete_; }

private:
    engine::Routine KizartmaRoutine();
    /// Sets the view to its base plus `s` (0 to 1) of the widening.
    void WidenView(float s);

    bool complete_ = false;
    // Asked before the first frame (a trigger as the scene starts): the blend waits for Start, when
    // the scene's light, fog and camera are in place.
    bool started_ = false;
    bool blendWaiting_ = false;
    float baseFov_ = 0;
    float writtenFov_ = 0;
};
