#pragma once
// Shows an animator's current frame on an interface image, since the animator itself drives only
// sprite renderers. The jump-rope screen's rope swings this way.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Animator;
class Image;
} // namespace engine

class AnimatedImageScript : public engine::Behaviour {
public:
    /// Empty: the object's own.
    engine::Ref<engine::Animator> animator;
    /// Empty: the object's own.
    engine::Ref<engine::Image> image;

    static void Reflect(engine::TypeBuilder<AnimatedImageScript>& t);

    void Awake() override;
    void LateUpdate() override;
};
