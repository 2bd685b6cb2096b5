#pragma once
// The field-of-view slider (0 to 100): restores the stored value and applies every change to the
// shared settings, the store and the cameras, showing it in degrees beside the slider when given a text.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Slider;
class Text;
} // namespace engine

class FreeCameraConfig;

class FOVController : public engine::Behaviour {
public:
    engine::Ref<FreeCameraConfig> cameraConfig;
    /// Shows the view as "90°"; optional.
    engine::Ref<engine::Text> degreesText;

    static void Reflect(engine::TypeBuilder<FOVController>& t);

    void Awake() override;
    void Start() override;

    /// Applies a field of view in degrees: shared settings, the store ("CameraFOV", saved), the main
    /// camera and the scene's camera script.
    void ApplyFOVChange(float value);

    engine::Slider* fovSlider() const { return fovSlider_.get(); }

private:
    engine::Ref<engine::Slider> fovSlider_;
};
