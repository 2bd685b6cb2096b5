#pragma once
// What the player's behaviours ask of the play scene's controller, which lives in a folder above
// this one: the cursor lock, the catch's sounds, the run's style and the inventory's selected item.
// GameControllerScript implements it; scene data points the player's `gc` and the hand's `GC` at
// that controller as usual.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "src/common/Items.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
class Texture;
} // namespace engine

class ControllerLink : public engine::Behaviour {
public:
    /// Locks and hides the cursor (not while a learning game is open).
    virtual void LockMouse() = 0;
    /// The run's style ("normal", "glitch", ...), read before the first frame.
    virtual const std::string& RunStyle() const = 0;
    /// The source of the controller's one-shot sounds; null when the scene gave none.
    virtual engine::AudioSource* AudioDevice() const = 0;
    /// The laugh a glitch-style catch may play; null when the scene gave none.
    virtual const std::shared_ptr<engine::AudioClip>& NullLaugh() const = 0;
    /// The item in the selected slot (Item::Nothing for an empty slot).
    virtual Item SelectedItem() const = 0;
    /// The slot picture of `item`; null outside the texture table.
    virtual std::shared_ptr<engine::Texture> ItemTexture(Item item) const = 0;

    /// Raised when the player uses the selected slot's item, before the use consumes or keeps it.
    engine::Event<Item> onItemUse;
};
