/*
 * Keeps one number inside a range and turns key moves and drags into changes of it. Both inputs,
 * like calls from code, end in Set, which clamps the value, moves the anchors of the fill and
 * handle, then raises onValueChanged if asked to. The stored number is clamped again on reading
 * and the visuals are redone in Update, so limits edited directly take effect without a setter.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.inherit<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::SetValue);
}

float Slider::Clamped(float v) const {
    // Sorted, so the bounds stay in order when minValue is above maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return Clamped(value_); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // Read through value(), so both sides of the comparison are clamped: setting 5 on a 0..1
    // slider already at 1 raises nothing.
    const float before = value();
    value_ = Clamped(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Clamp01(n)); }

float Slider::stepSize() const { return wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f; }

bool Slider::OnMove(Vector2 dir) {
    if (!IsInteractable()) return Selectable::OnMove(dir);
    const bool along = horizontal() ? dir.x != 0 : dir.y != 0;
    // A move across the slider's axis is left to the base class, so it can still leave the slider.
    if (!along) return Selectable::OnMove(dir);
    float sign = horizontal() ? (dir.x > 0 ? 1.0f : -1.0f) : (dir.y > 0 ? 1.0f : -1.0f);
    if (reversed()) sign = -sign;
    SetValue(value() + sign * stepSize());
    return true;
}

void Slider::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // The track is the handle's parent when there is a handle, else the slider itself.
    const RectTransform* track = GetComponent<RectTransform>();
    RectTransform* inner = handleRect ? handleRect.get() : fillRect.get();
    if (inner && inner->transform().parent()) {
        if (auto* p = inner->transform().parent()->gameObject().GetComponent<RectTransform>()) track = p;
    }
    if (!track) return;
    Vector2 local;
    if (!track->ScreenToLocal(e.position, local)) return;
    const UiRect& r = track->rect();
    // With r.x -100 and width 200, local.x 50 gives 0.75, or 0.25 when reversed.
    // SetNormalizedValue clamps points off the track.
    float n = horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                           : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals(); // the range may have been changed by code
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = horizontal() ? 0 : 1;
    if (RectTransform* f = fillRect.get()) {
        Vector2 mn(0, 0), mx(1, 1);
        // At n = 0.3 the fill spans 0 to 0.3 of its parent, or 0.7 to 1 when reversed.
        if (reversed())
            mn[axis] = 1 - n;
        else
            mx[axis] = n;
        f->anchorMin = mn;
        f->anchorMax = mx;
    }
    if (RectTransform* h = handleRect.get()) {
        Vector2 mn(0, 0), mx(1, 1);
        const float at = reversed() ? 1 - n : n;
        // Equal anchors pin the handle to one point on this axis.
        mn[axis] = mx[axis] = at;
        h->anchorMin = mn;
        h->anchorMax = mx;
    }
}

VORTELAK_COMPONENT(Slider);

} // namespace engine
