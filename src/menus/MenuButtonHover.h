#pragma once
// Hover growth and tint of a menu button: the pointer entering grows it and tints its image over
// 0.15 s of game time, leaving brings it back. Each event restarts the blend from where the last one
// left the scale and colour.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
} // namespace engine

class MenuButtonHover : public engine::Behaviour {
public:
    /// Seconds of game time one blend takes.
    static constexpr float kDuration = 0.15f;

    /// Width and height grow by this factor while hovered; depth stays.
    float scaleMultiplier = 1.15f;
    engine::Color normalColor{1, 1, 1, 1};
    engine::Color hoverColor{1, 0.9f, 0.6f, 1};

    static void Reflect(engine::TypeBuilder<MenuButtonHover>& t);

    void Start() override;
    void OnPointerEnter(const engine::PointerEventData&) override;
    void OnPointerExit(const engine::PointerEventData&) override;

    /// The scale the object rests at (its scale before the first frame).
    engine::Vector3 restingScale() const { return originalScale_; }

private:
    void AnimateTo(engine::Vector3 targetScale, engine::Color targetColor);
    engine::Routine Animate(engine::Vector3 targetScale, engine::Color targetColor);

    engine::Vector3 originalScale_{1, 1, 1};
    engine::Ref<engine::Image> image_;
    engine::RoutineHandle running_;
};
