#pragma once
// One exit's entrance: a wall that the controller drops into the doorway when the hunt begins and
// lifts out of it when the finale begins. Its near-exit trigger drops it again once the exit is
// counted, and in the finale that repaints the wall with the map. In the glitch style, once all but
// one exit are counted, the barrier shuts the doorway for good.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/EntranceLink.h"

#include <memory>

namespace engine {
class BoxCollider;
class Material;
class MeshRenderer;
} // namespace engine

class GameControllerScript;

class EntranceScript : public EntranceLink {
public:
    /// Units the entrance moves on Lower and Raise.
    static constexpr float kDrop = 10.0f;

    engine::Ref<GameControllerScript> gc;
    /// Blocks the doorway when enabled; starts as the scene sets it.
    engine::Ref<engine::BoxCollider> barrier;
    /// This exit's number, written to the controller's lastestExit when it is counted.
    int EntranceID = 0;
    /// What the wall shows once the exit is counted in the finale.
    std::shared_ptr<engine::Material> map;
    engine::Ref<engine::MeshRenderer> wall;

    static void Reflect(engine::TypeBuilder<EntranceScript>& t);

    /// The glitch style's barrier: on once all but one exit are counted in the finale.
    void Update() override;
    /// Moves the entrance 10 units down; in the finale the wall then shows `map`.
    void Lower() override;
    /// Moves the entrance 10 units up; the wall keeps its material.
    void Raise() override;
};
