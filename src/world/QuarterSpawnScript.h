#pragma once
// Places the quarter pickup when it first becomes active: the wander picker moves its marker to one
// of its locations 1 to 15 (never 0), and the quarter goes 4 units above that marker.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Transform;
} // namespace engine

class AILocationSelectorScript;

class QuarterSpawnScript : public engine::Behaviour {
public:
    /// Height above the spawn point, units.
    static constexpr float kLift = 4.0f;

    /// The wander picker that chooses the spot.
    engine::Ref<AILocationSelectorScript> wanderer;
    /// The spawn point: the picker's own marker, which the pick moves.
    engine::Ref<engine::Transform> location;

    static void Reflect(engine::TypeBuilder<QuarterSpawnScript>& t);

    /// Picks the spot and moves the quarter there, once.
    void Start() override;
};
