#pragma once
// The player's hand in view: walks, runs or rests with the movement keys, reaches out at doors,
// items and notebooks within reach, swings when an item is used, and holds the selected item's
// picture.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>

namespace engine {
class Animator;
class SpriteRenderer;
class Texture;
} // namespace engine

class ControllerLink;
class PlayerScript;

class HandController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Hand;
    engine::Ref<PlayerScript> PS;
    /// The play scene's controller: its inventory's selected item and its uses.
    engine::Ref<ControllerLink> GC;
    /// The held-item picture.
    engine::Ref<engine::SpriteRenderer> Item;

    /// Reach in units from the player's position: doors, then items and notebooks.
    static constexpr float kDoorReach = 15.0f;
    static constexpr float kPickupReach = 10.0f;

    static void Reflect(engine::TypeBuilder<HandController>& t);

    void Start() override;
    void Update() override;

private:
    void Gait();
    void Reach();
    void HeldItem();
    /// The swing: the controller tells the hand about every use, whichever of the two updates first.
    void Swing();

    std::shared_ptr<engine::Texture> shownTexture_;
    bool shownOnce_ = false;
};
