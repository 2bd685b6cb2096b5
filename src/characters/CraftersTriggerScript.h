#pragma once
// One of the school's Crafters zones: the player walking in sends him to the zone's go spot, walking
// out sends him fleeing to its flee spot.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Transform;
} // namespace engine

class CraftersScript;

class CraftersTriggerScript : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> goTarget;
    engine::Ref<engine::Transform> fleeTarget;
    engine::Ref<CraftersScript> crafters;

    static void Reflect(engine::TypeBuilder<CraftersTriggerScript>& t);

    /// The player walking in sends Crafters to `goTarget`.
    void OnTriggerEnter(engine::Collider& other) override;
    /// The player walking out sends him fleeing to `fleeTarget`, shown for 3 s.
    void OnTriggerExit(engine::Collider& other) override;
};
