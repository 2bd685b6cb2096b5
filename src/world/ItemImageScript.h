#pragma once
// The HUD picture of the item in the selected inventory slot, set every frame from the controller's
// slot ids and its picture per item id. No controller, an id outside the picture table, a missing
// picture or the empty-slot picture all show `noItemSprite`.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>

namespace engine {
class RawImage;
class Texture;
} // namespace engine

class GameControllerScript;

class ItemImageScript : public engine::Behaviour {
public:
    /// Shows the chosen picture.
    engine::Ref<engine::RawImage> sprite;
    /// Shown while no item is selected.
    std::shared_ptr<engine::Texture> noItemSprite;
    /// The picture that stands for an empty slot.
    std::shared_ptr<engine::Texture> blankSprite;
    /// The controller whose inventory is shown; may be empty.
    engine::Ref<GameControllerScript> gs;

    static void Reflect(engine::TypeBuilder<ItemImageScript>& t);

    /// The picture for the selected slot now.
    std::shared_ptr<engine::Texture> Chosen() const;
    /// Assigns Chosen() to `sprite`.
    void Update() override;
};
