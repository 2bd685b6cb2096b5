#pragma once
// The wander-target picker: moves its own object (the marker that characters walk to) onto one of
// the scene's location transforms, drawn as a rounded random index so the two ends of a range come
// half as often as each inner one.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <vector>

namespace engine {
class Transform;
} // namespace engine

class AmbienceScript;

class AILocationSelectorScript : public engine::Behaviour {
public:
    /// Slots the scene fills by default; GetNewTarget needs all of them, the others the first 16.
    static constexpr int kLocations = 29;

    std::vector<engine::Ref<engine::Transform>> newLocation =
        std::vector<engine::Ref<engine::Transform>>(kLocations);
    /// Given a chance to play after every wander pick.
    engine::Ref<AmbienceScript> ambience;
    /// The index last chosen.
    int id = 0;

    static void Reflect(engine::TypeBuilder<AILocationSelectorScript>& t);

    /// Any of the 29 locations (0 to 28), then the ambience's chance.
    void GetNewTarget();
    /// One of the hallway locations 0 to 15, then the ambience's chance.
    void GetNewTargetHallway();
    /// One of the locations 1 to 15, for the quarter; no ambience.
    void QuarterExclusive();

private:
    void Pick(float lowest, float highest);
    void PlayAmbience();
};
