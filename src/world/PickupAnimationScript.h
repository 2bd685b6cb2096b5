#pragma once
// The bobbing of a pickup's picture: its local height above the pickup follows the count of
// rendered frames (not time), 1 + 0.5·sin(frames in degrees), so it rises and falls between 0.5 and
// 1.5 once every 360 frames.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <cstdint>

namespace engine {
class Transform;
} // namespace engine

class PickupAnimationScript : public engine::Behaviour {
public:
    /// Middle height above the parent, units.
    static constexpr float kHeight = 1.0f;
    /// Half the rise and fall, units.
    static constexpr float kAmplitude = 0.5f;
    /// Degrees to radians: one frame is one degree of the swing.
    static constexpr double kDegToRad = 0.017453292;

    /// The carrier's own transform, taken before the first frame.
    engine::Ref<engine::Transform> itemPosition;

    static void Reflect(engine::TypeBuilder<PickupAnimationScript>& t);

    /// Local height for a count of rendered frames.
    static float HeightAt(int64_t frames);

    void Start() override;
    /// Sets the carrier's local position to (0, HeightAt(frames rendered), 0).
    void Update() override;
};
