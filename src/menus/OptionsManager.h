#pragma once
// The options panel: on its first ever opening it only marks the options as set (the controls keep
// the scene's defaults); later it loads the stored values into its controls. While the panel is open
// it writes the controls back every frame, so the store always holds what the controls show.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Slider;
class Toggle;
} // namespace engine

class OptionsManager : public engine::Behaviour {
public:
    /// Mouse sensitivity.
    engine::Ref<engine::Slider> slider;
    /// Vibration.
    engine::Ref<engine::Toggle> rumble;
    /// Analog movement.
    engine::Ref<engine::Toggle> analog;

    static void Reflect(engine::TypeBuilder<OptionsManager>& t);

    void Start() override;
    void Update() override;
};
