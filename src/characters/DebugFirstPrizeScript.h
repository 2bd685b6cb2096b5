#pragma once
// A marker on First Prize's hold point: 3 units in front of him along the nearest world axis,
// where the player he hugs is carried.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Transform;
} // namespace engine

class DebugFirstPrizeScript : public engine::Behaviour {
public:
    /// Units in front of him.
    static constexpr float kHoldDistance = 3.0f;

    /// First Prize.
    engine::Ref<engine::Transform> first;

    static void Reflect(engine::TypeBuilder<DebugFirstPrizeScript>& t);

    /// Moves the marker onto the hold point.
    void Update() override;

    /// His position plus his forward with each horizontal part rounded to −1, 0 or 1 (halves to
    /// even) and times kHoldDistance; the height is his.
    static engine::Vector3 HoldPoint(const engine::Vector3& position, const engine::Vector3& forward);
};
