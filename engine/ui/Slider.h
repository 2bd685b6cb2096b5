#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue, set by dragging, the arrow keys or the gamepad.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the start to the value.
    Ref<RectTransform> fillRect;
    /// Placed at the value.
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    static void Reflect(TypeBuilder<Slider>& t);

    /// The value, clamped to the range (and rounded with whole numbers).
    float value() const;
    /// Sets the value; onValueChanged fires when the clamped value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    /// Key and gamepad step: 1 with whole numbers, else a tenth of the range.
    float stepSize() const;

    bool OnMove(Vector2 dir) override;
    bool wantsDrag() const override { return true; }
    void OnDrag(const PointerEventData& e) override;
    void OnEnable() override;
    void Update() override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    float value_ = 0;
};

} // namespace engine

VORTELAK_ENUM(engine::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
