#pragma once
// Applies the stored interface settings in a scene with an on-screen interface, before the first
// frame: "UiSize" picks the scaler's reference resolution (a smaller one gives larger elements) and
// "UiHeight" lifts the listed elements by an eighth or a quarter of the screen height. A later change
// of "UiSize" is applied at once ("automatic" gives the scaler back the scene's own resolution).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <vector>

namespace engine {
class CanvasScaler;
class Transform;
} // namespace engine

class UiManager : public engine::Behaviour {
public:
    /// The scaler whose reference resolution sets the interface size.
    engine::Ref<engine::CanvasScaler> normScaler;
    /// The elements lifted by the height setting.
    std::vector<engine::Ref<engine::Transform>> transforms;

    static void Reflect(engine::TypeBuilder<UiManager>& t);

    /// The reference resolution for a "UiSize" value; false for 0 and unknown values (keep the
    /// scene's own).
    static bool ReferenceResolutionFor(int uiSize, engine::Vector2& resolution);
    /// Pixels the elements rise for a "UiHeight" value on a screen `screenHeight` pixels high
    /// (whole pixels, the division truncated); 0 for 0 and unknown values.
    static int LiftFor(int uiHeight, int screenHeight);

    void Start() override;
    void Update() override;

private:
    void ApplySize(int uiSize);

    engine::Vector2 ownResolution_{0, 0};
    int appliedSize_ = 0;
};
