#pragma once
// The Comfort page of the options: one switch for each moving effect (the beat zoom, the HUD shake,
// the red zoom's kick, the jump-rope bob), pause on focus loss, and the field of view in degrees. Every
// change goes to the store at once; the play scenes read it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Slider;
class Text;
class Toggle;
} // namespace engine

class ComfortOptionsPage : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> beatZoom;
    engine::Ref<engine::Toggle> hudShake;
    engine::Ref<engine::Toggle> redZoom;
    engine::Ref<engine::Toggle> jumpRopeBob;
    engine::Ref<engine::Toggle> pauseOnFocusLoss;
    /// The field of view in whole degrees, kFovMin to kFovMax.
    engine::Ref<engine::Slider> fovSlider;
    /// Shows the slider's value as "90°".
    engine::Ref<engine::Text> fovText;

    static constexpr float kFovMin = 40;
    static constexpr float kFovMax = 100;

    static void Reflect(engine::TypeBuilder<ComfortOptionsPage>& t);

    void Start() override;
    void OnEnable() override;

    /// Stores a field of view in degrees (rounded, kept to kFovMin..kFovMax) and shows it.
    void SetFieldOfView(float degrees);

private:
    void ShowStored();
};
