/*
 * Converts the position of one pointer into a push on two virtual axes and moves a knob to match.
 * The pointer that goes down first owns the stick; its drags run through Follow, which gets the
 * push from PushFor and publishes it with SetValue. Releasing that pointer or disabling the
 * component gives up ownership and sends a zero push.
 */
#include "engine/ui/OnScreenStick.h"

#include "engine/core/Input.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

void OnScreenStick::Reflect(TypeBuilder<OnScreenStick>& t) {
    t.inherit<Selectable>()
        .field("horizontalAxis", &OnScreenStick::horizontalAxis)
        .field("verticalAxis", &OnScreenStick::verticalAxis)
        .field("movementRange", &OnScreenStick::movementRange)
        .field("deadZone", &OnScreenStick::deadZone)
        .field("knob", &OnScreenStick::knob)
        .field("onValueChanged", &OnScreenStick::onValueChanged);
}

Vector2 OnScreenStick::PushFor(Vector2 screen, Vector2 centre, float rangePixels, float deadZone) {
    const Vector2 d = (screen - centre) / std::max(1.0f, rangePixels);
    const float len = glm::length(d);
    // The cap of 0.95 keeps the divisor below at 0.05 or more.
    const float dz = std::clamp(deadZone, 0.0f, 0.95f);
    // This also catches a pointer exactly at the centre, where dividing by len would fail.
    if (len <= dz) return {0, 0};
    // With a range of 50 and a dead zone of 0.1, a pointer 30 pixels out has len 0.6 and pushes
    // (0.6 - 0.1) / 0.9, about 0.56, so the push grows from 0 without a jump.
    const float scaled = std::min(1.0f, (len - dz) / (1.0f - dz));
    return d / len * scaled;
}

void OnScreenStick::Follow(Vector2 screen) {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Matrix4& m = rt->localToScreen();
    const Vector4 c = m * Vector4(rt->rect().center(), 0, 1);
    // Canvas units to pixels: the length of the layout's x axis.
    const float pixelsPerUnit = glm::length(Vector2(m[0][0], m[0][1]));
    const float range = std::max(1.0f, movementRange) * pixelsPerUnit;
    SetValue(PushFor(screen, {c.x, c.y}, range, deadZone));
    if (RectTransform* k = knob.get()) {
        // The knob follows the finger without the dead zone. At 2 pixels per unit and a range of
        // 50, a finger 160 pixels out gives 80 units, cut back to 50.
        const Vector2 raw = (screen - Vector2(c.x, c.y)) / std::max(1e-3f, pixelsPerUnit);
        const float len = glm::length(raw);
        const float limit = std::max(1.0f, movementRange);
        k->anchoredPosition = len > limit ? raw / len * limit : raw;
    }
}

void OnScreenStick::SetValue(Vector2 v) {
    if (v == value_) return;
    // Stored before the event fires, so a handler that reads value() gets the new push.
    value_ = v;
    if (!horizontalAxis.empty()) Input::SetVirtualAxis(horizontalAxis, v.x);
    if (!verticalAxis.empty()) Input::SetVirtualAxis(verticalAxis, v.y);
    onValueChanged.Invoke(v.x, v.y);
}

void OnScreenStick::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != 0 || held() || !IsInteractable()) return;
    pointer_ = e.pointerId;
    Follow(e.position);
}

void OnScreenStick::OnBeginDrag(const PointerEventData& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}
void OnScreenStick::OnDrag(const PointerEventData& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}
// The push is reset in OnPointerUp, not here.
void OnScreenStick::OnEndDrag(const PointerEventData&) {}

void OnScreenStick::OnPointerUp(const PointerEventData& e) {
    Selectable::OnPointerUp(e);
    if (e.button != 0 || e.pointerId != pointer_) return;
    pointer_ = kNone;
    SetValue({0, 0});
    if (RectTransform* k = knob.get()) k->anchoredPosition = {0, 0};
}

void OnScreenStick::OnDisable() {
    pointer_ = kNone;
    SetValue({0, 0}); // a hidden stick must not keep the player walking
    if (RectTransform* k = knob.get()) k->anchoredPosition = {0, 0};
    Selectable::OnDisable();
}

VORTELAK_COMPONENT(OnScreenStick);

} // namespace engine
