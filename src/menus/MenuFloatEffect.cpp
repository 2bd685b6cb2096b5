/*
 * Capture stores the start position once, from whichever of OnEnable and Start runs first, and
 * Update writes that position plus a sine of real time. The offset is absolute, so no drift builds
 * up.
 */
#include "src/menus/MenuFloatEffect.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

using namespace engine;

void MenuFloatEffect::Reflect(TypeBuilder<MenuFloatEffect>& t) { VORTELAK_FIELDS(t, amplitude, speed); }

void MenuFloatEffect::OnEnable() { Capture(); }
void MenuFloatEffect::Start() { Capture(); }

void MenuFloatEffect::Capture() {
    // A later enable must not capture again: it would take a lifted position as the new centre.
    if (captured_) return;
    captured_ = true;
    rect_ = GetComponent<RectTransform>();
    if (rect_)
        startPosition_ = Vector3(rect_->anchoredPosition, 0);
    else
        startPosition_ = transform().localPosition();
}

void MenuFloatEffect::Update() {
    // With amplitude 10 and speed 2 the lift runs between -10 and 10, one cycle taking about 3.14
    // s.
    const float lift = amplitude * static_cast<float>(std::sin(Time::realtimeSinceStartup() * speed));
    if (rect_)
        rect_->anchoredPosition = Vector2(startPosition_.x, startPosition_.y + lift);
    else
        transform().SetLocalPosition(Vector3(startPosition_.x, startPosition_.y + lift, startPosition_.z));
}

VORTELAK_COMPONENT(MenuFloatEffect);
