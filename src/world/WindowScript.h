#pragma once
// A window between a hall and a room: two panes (the carrier's own, and the inner one on its
// "Window_In" child), each with a mesh collider, and a carving navigation obstacle on the carrier.
// Characters break it once; after that, and in the glitch style from the first frame, the obstacle
// is switched off so navigation paths go through the opening.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/WindowLink.h"

#include <memory>

namespace engine {
class Material;
class MeshCollider;
class MeshRenderer;
} // namespace engine

class GameControllerScript;

class WindowScript : public WindowLink {
public:
    /// Set by the first BreakWindow; false at start.
    bool broken = false;
    /// The inner pane; its object's mesh collider is the inner collider.
    engine::Ref<engine::MeshRenderer> window_In;
    /// The outer pane, the carrier's own renderer.
    engine::Ref<engine::MeshRenderer> window_Out;
    engine::Ref<engine::MeshCollider> meshCollider_In;
    engine::Ref<engine::MeshCollider> meshCollider_Out;
    /// Read for its style; optional.
    engine::Ref<GameControllerScript> gc;
    /// The outer and the inner pane's looks once broken.
    std::shared_ptr<engine::Material> window_Broken;
    std::shared_ptr<engine::Material> In_windowbroken;

    static void Reflect(engine::TypeBuilder<WindowScript>& t);

    /// Joins the window list; takes the carrier's renderer and the two panes' mesh colliders.
    void Awake() override;
    /// Takes what Awake could not yet (the inner pane set after creation).
    void Start() override;
    /// Broken or glitch style: the carrier's navigation obstacle is switched off.
    void Update() override;

    bool Broken() const override { return broken; }
    /// Once only: plays the carrier's audio source, gives both panes their broken looks, switches
    /// both colliders off and sets `broken`.
    void BreakWindow() override;

private:
    void TakeParts();
};
