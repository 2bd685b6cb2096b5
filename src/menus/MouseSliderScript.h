#pragma once
// A second mouse-sensitivity slider (on a screen other than the options panel): a stored value below
// 100 is raised to 200 before its first frame, and the slider's value is stored every frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Slider;
}

class MouseSliderScript : public engine::Behaviour {
public:
    /// Stored values below this are replaced with kRaisedSensitivity.
    static constexpr float kLowestSensitivity = 100.0f;
    static constexpr float kRaisedSensitivity = 200.0f;

    engine::Ref<engine::Slider> slider;

    static void Reflect(engine::TypeBuilder<MouseSliderScript>& t);

    void Start() override;
    void Update() override;
};
