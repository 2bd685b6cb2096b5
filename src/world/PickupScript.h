#pragma once
// An item lying in the school. A click (left button, game running) whose aiming ray meets this
// pickup first, with the player nearer than 10 units, hides the pickup and hands its item (found by
// the object's name in the item table) to the controller's inventory, which never refuses one.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Transform;
} // namespace engine

class GameControllerScript;

class PickupScript : public engine::Behaviour {
public:
    /// Reach in world units: the player must be strictly nearer than this to the pickup.
    static constexpr float kReach = 10.0f;

    /// Takes the item.
    engine::Ref<GameControllerScript> gc;
    /// The player; the reach is measured from its position.
    engine::Ref<engine::Transform> player;

    static void Reflect(engine::TypeBuilder<PickupScript>& t);

    /// The click test: aiming ray, name, reach, then take.
    void Update() override;
};
