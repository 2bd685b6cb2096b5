/*
 * Computes rectangles from anchors and converts between local units and screen pixels.
 * LayoutChildRect is the pure arithmetic, while the members work from the rectangle, matrix and
 * parent rectangle last stored by SetLayout, so they answer for that layout and not for fields
 * changed since.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

UiRect LayoutChildRect(const RectTransform& c, const UiRect& parent, Vector2& pivotPosition) {
    const Vector2 pmin = parent.min(), psize = parent.size();
    const Vector2 aMin = pmin + c.anchorMin * psize;
    const Vector2 aMax = pmin + c.anchorMax * psize;
    // With a parent 200 wide starting at x -100, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the
    // child is 180 wide, its rect starts at -90 and its pivot lies at 0.
    const Vector2 size = (aMax - aMin) + c.sizeDelta;
    pivotPosition = aMin + (aMax - aMin) * c.pivot + c.anchoredPosition;
    return UiRect{-c.pivot.x * size.x, -c.pivot.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Vector2 mn = rect_.min(), mx = rect_.max();
    const Vector2 local[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    std::array<Vector3, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = Vector3(toScreen_ * Vector4(local[i], 0, 1));
    return out;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    const float parentSize = axis == 0 ? parentRect_.width : parentRect_.height;
    // The inverse of the size formula in LayoutChildRect; rect() keeps the old size until the next
    // layout.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    const float det = toScreen_[0][0] * toScreen_[1][1] - toScreen_[1][0] * toScreen_[0][1];
    // A scale of 0 on x or y ends here, and local is left untouched.
    if (std::abs(det) < 1e-12f) return false;
    const Vector4 p = glm::inverse(toScreen_) * Vector4(screen, 0, 1);
    local = {p.x, p.y};
    return true;
}

VORTELAK_COMPONENT(RectTransform);

} // namespace engine
