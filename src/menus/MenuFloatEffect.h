#pragma once
// A gentle float: the object bobs up and down around where it started, on real time, so it keeps
// moving while the game is paused. Interface elements move their anchored position, plain objects
// their local position.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class RectTransform;
}

class MenuFloatEffect : public engine::Behaviour {
public:
    /// Height of the bob above and below the start, in the position's units.
    float amplitude = 10;
    /// Radians per second of real time.
    float speed = 2;

    static void Reflect(engine::TypeBuilder<MenuFloatEffect>& t);

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Capture();

    bool captured_ = false;
    engine::Ref<engine::RectTransform> rect_;
    engine::Vector3 startPosition_{0, 0, 0};
};
