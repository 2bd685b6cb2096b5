#pragma once
// Applies the interface size ("UiSize") to a menu scene's canvases as soon as it changes, with the same
// reference resolutions the play scenes' UiManager uses; "automatic" gives each canvas back its own.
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

    static void Reflect(engine::TypeBuilder<UiScaleLive>& t);

    void Awake() override;
    void Update() override;

    /// The "UiSize" value last applied.
    int applied() const { return applied_; }

private:
    void Apply(int uiSize);

    std::vector<engine::Vector2> own_;
    int applied_ = -1;
};
