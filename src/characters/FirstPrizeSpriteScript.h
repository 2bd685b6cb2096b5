#pragma once
// First Prize's picture: one of 16 views, each 22.5 degrees of the angle between his facing and
// the camera, so he seems to turn in place as the player walks round him.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>
#include <vector>

namespace engine {
class Sprite;
class SpriteRenderer;
class Transform;
} // namespace engine

class FirstPrizeSpriteScript : public engine::Behaviour {
public:
    static constexpr int kViews = 16;
    /// Degrees of view angle each sprite covers.
    static constexpr float kViewStep = 360.0f / kViews;

    /// The player's camera.
    engine::Ref<engine::Transform> cam;
    /// His body, whose yaw the views follow.
    engine::Ref<engine::Transform> body;
    /// One sprite per view, 0 to 15.
    std::vector<std::shared_ptr<engine::Sprite>> sprites =
        std::vector<std::shared_ptr<engine::Sprite>>(kViews);
    /// The own sprite renderer when unset.
    engine::Ref<engine::SpriteRenderer> sprite;
    /// The view angle in degrees.
    float angleF = 0;
    /// The view shown, 0 to 15.
    int angle = 0;
    /// His body's yaw, kept for inspection.
    float debug = 0;

    static void Reflect(engine::TypeBuilder<FirstPrizeSpriteScript>& t);

    void Start() override;
    /// Picks and shows the view for this frame's camera.
    void Update() override;

    /// The view (0 to 15) for a view angle in degrees (0 to 720): rounded to the nearest view,
    /// halves to even, so 348.75 and a little more give view 0.
    static int ViewFor(float angleDegrees);

private:
    bool warned_ = false;
};
