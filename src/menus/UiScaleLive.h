#pragma once
// Applies the interface size ("UiSize") to a menu scene's canvases as soon as it changes, with the same
// reference resolutions the play scenes' UiManager uses; "automatic" gives each canvas back its own.
// A menu is laid out for one screen, so each canvas grows only as far as its layout still fits the
// screen: `fitSizes` names the part that must stay visible (its own reference resolution when absent).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <vector>

namespace engine {
class CanvasScaler;
}

class UiScaleLive : public engine::Behaviour {
public:
    /// The scalers that follow the setting.
    std::vector<engine::Ref<engine::CanvasScaler>> scalers;
    /// Per scaler, the width and height in its units that must stay on the screen; a missing or zero
    /// entry is the scaler's own reference resolution.
    std::vector<engine::Vector2> fitSizes;

    static void Reflect(engine::TypeBuilder<UiScaleLive>& t);

    void Awake() override;
    void Update() override;

    /// The reference resolution for a scaler whose own is `own`, for a "UiSize" value, so that
    /// `fit` units stay inside `screen` pixels (unless the own resolution already overflows: then
    /// it is never made larger than the own one leaves it). The scaler's resolution is left as it was.
    static engine::Vector2 FittedResolution(engine::CanvasScaler& scaler, engine::Vector2 own,
                                            engine::Vector2 fit, int uiSize, engine::Vector2 screen);

private:
    void Apply(int uiSize, engine::Vector2 screen);

    std::vector<engine::Vector2> own_;
    int appliedSize_ = -1;
    engine::Vector2 appliedScreen_{0, 0};
};
