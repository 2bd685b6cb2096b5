/*
 * Start records the resting scale and the image, and both pointer events hand a target to
 * AnimateTo, which replaces the running coroutine with a new blend. The targets derive from the
 * recorded scale, not the current one, so repeated hovering cannot add up.
 */
#include "src/menus/MenuButtonHover.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

using namespace engine;

void MenuButtonHover::Reflect(TypeBuilder<MenuButtonHover>& t) {
    VORTELAK_FIELDS(t, scaleMultiplier, normalColor, hoverColor);
}

void MenuButtonHover::Start() {
    originalScale_ = transform().localScale();
    image_ = GetComponent<Image>();
    if (image_) image_->color = normalColor;
}

void MenuButtonHover::OnPointerEnter(const PointerEventData&) {
    AnimateTo({originalScale_.x * scaleMultiplier, originalScale_.y * scaleMultiplier, originalScale_.z},
              hoverColor);
}

void MenuButtonHover::OnPointerExit(const PointerEventData&) { AnimateTo(originalScale_, normalColor); }

void MenuButtonHover::AnimateTo(Vector3 targetScale, Color targetColor) {
    // The old blend has to stop first, or two coroutines would write scale and colour in the same
    // frames.
    if (running_) StopRoutine(running_);
    running_ = StartRoutine(Animate(targetScale, targetColor));
}

Routine MenuButtonHover::Animate(Vector3 targetScale, Color targetColor) {
    const Vector3 startScale = transform().localScale();
    const Color startColor = image_ ? image_->color : normalColor;
    float elapsed = 0;
    // Game time: at time scale 0 the blend holds where it is.
    while (elapsed < kDuration) {
        elapsed += Time::delta();
        // After 0.06 s, t is 0.06 / 0.15 = 0.4, so a width growing from 1 to 1.15 stands at 1.06.
        const float t = std::clamp(elapsed / kDuration, 0.0f, 1.0f);
        transform().SetLocalScale(startScale + (targetScale - startScale) * t);
        if (image_) image_->color = startColor + (targetColor - startColor) * t;
        co_await NextFrame{};
    }
    transform().SetLocalScale(targetScale);
    if (image_) image_->color = targetColor;
}

VORTELAK_COMPONENT(MenuButtonHover);
