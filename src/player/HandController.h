#pragma once
// The player's hand in view: walks, runs or rests with the movement keys, reaches out at doors,
// items and notebooks within reach, swings when an item is used, and holds the selected item's
// picture. After the camera has its field of view for the frame, the hand is sized and placed from
// the screen, not the lens: the same share of the window at every field of view and aspect, its
// picture's bottom-right corner on the screen's bottom-right corner so the sleeve runs off the edge.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>

namespace engine {
class Animator;
class Camera;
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
    /// The animator has a bool "Empty": it is set while the selected slot is empty, and the hand's
    /// own open pose then shows the empty slot instead of the empty slot's picture.
    bool emptyPose = false;
    /// The hand picture's height as a share of the screen's height, 0 to 1.
    float heightShare = 0.54f;
    /// Its width at most this share of the screen's width (tall windows), 0 to 1.
    float widthShare = 0.5f;
    /// How far the picture reaches past the right and bottom edges, as a share of its own size.
    float overhang = 0.02f;

    /// Reach in units from the player's position: doors, then items and notebooks.
    static constexpr float kDoorReach = 15.0f;
    static constexpr float kPickupReach = 10.0f;

    static void Reflect(engine::TypeBuilder<HandController>& t);

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// Where the hand goes in its camera's space.
    struct Placement {
        engine::Vector3 localPosition;
        float scale = 1;
    };
    /// The placement for a vertical field of view `fovDegrees` (1 to 179), a screen aspect
    /// (width / height, above 0), the hand's distance in front of the camera (units, above 0) and
    /// its picture's size and pivot at scale 1 (units; pivot 0 to 1 from the bottom-left).
    static Placement PlaceInView(float fovDegrees, float aspect, float distance, engine::Vector2 pictureSize,
                                 engine::Vector2 pivot, float heightShare, float widthShare, float overhang);

private:
    void Gait();
    void Reach();
    void HeldItem();
    /// The swing: the controller tells the hand about every use, whichever of the two updates first.
    void Swing();
    void FollowScreen();

    /// The camera the hand hangs under; a hand under no camera is left where the scene put it.
    engine::Ref<engine::Camera> camera_;
    std::shared_ptr<engine::Texture> shownTexture_;
    bool shownOnce_ = false;
};
