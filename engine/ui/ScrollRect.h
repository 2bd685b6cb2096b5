#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {

class RectTransform;

/// Moves a content rectangle inside a viewport with the wheel or by dragging; kept inside its range.
class ScrollRect : public Behaviour {
public:
    Ref<RectTransform> content;
    /// The visible area; this object's own rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    /// Canvas units moved per wheel step.
    float scrollSensitivity = 20;

    static void Reflect(TypeBuilder<ScrollRect>& t);

    /// 0 shows the bottom of the content, 1 its top; 0 when the content fits.
    float verticalNormalizedPosition() const;
    /// Scrolls to a vertical position (clamped to 0..1).
    void SetVerticalNormalizedPosition(float v);
    /// 0 shows the left of the content, 1 its right.
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    /// Wheel steps (up positive) over the view.
    void OnScroll(float steps);
    /// A drag moved the pointer by `deltaPixels`.
    void OnDrag(Vector2 deltaPixels);

private:
    bool Bounds(int axis, float& viewMin, float& viewSize, float& contentMin, float& contentSize,
                float& unitsPerPixel) const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float v);
    void MoveContent(Vector2 deltaUnits);
    void ClampContent();
};

} // namespace engine
