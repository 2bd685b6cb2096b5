/*
 * Scrolls by shifting the content's anchoredPosition, after comparing the content and the viewport
 * as spans on screen. Bounds measures both and supplies the factor from pixels to position units;
 * Normalized and SetNormalized convert between those spans and a 0..1 position. Wheel and drag
 * input go through MoveContent, which shifts first and then clamps by reading the position and
 * writing it back.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Takes the extremes of all four corners, so a rotated rectangle gives its bounding span.
void ScreenSpan(const RectTransform& rt, int axis, float& lo, float& hi) {
    lo = 1e30f;
    hi = -1e30f;
    for (const Vector3& c : rt.GetWorldCorners()) {
        lo = std::min(lo, c[axis]);
        hi = std::max(hi, c[axis]);
    }
}
} // namespace

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

bool ScrollRect::Bounds(int axis, float& viewMin, float& viewSize, float& contentMin, float& contentSize,
                        float& unitsPerPixel) const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewport ? viewport.get() : GetComponent<RectTransform>();
    if (!c || !v) return false;
    // Measured on screen from a fresh layout, so changes made this frame count.
    if (UiSystem* ui = UiSystem::Get()) ui->Layout();
    float vlo, vhi, clo, chi;
    ScreenSpan(*v, axis, vlo, vhi);
    ScreenSpan(*c, axis, clo, chi);
    viewMin = vlo;
    viewSize = vhi - vlo;
    contentMin = clo;
    contentSize = chi - clo;
    // Screen pixels to the units of the content's anchored position (its parent's units).
    const Matrix4& m = c->localToScreen();
    const Vector3 s = c->transform().localScale();
    const float pxPerOwnUnit = glm::length(Vector2(m[axis][0], m[axis][1]));
    const float own = axis == 0 ? s.x : s.y;
    // The matrix includes the content's own scale, but its position is in parent units, so that
    // scale is divided out. At 4 pixels per own unit and a scale of 2, a parent unit is 2 pixels
    // and unitsPerPixel is 0.5.
    const float pxPerParentUnit = own != 0 ? pxPerOwnUnit / std::fabs(own) : pxPerOwnUnit;
    unitsPerPixel = pxPerParentUnit > 0 ? 1.0f / pxPerParentUnit : 1.0f;
    return true;
}

float ScrollRect::Normalized(int axis) const {
    float vmin, vsize, cmin, csize, upp;
    if (!Bounds(axis, vmin, vsize, cmin, csize, upp)) return 0;
    const float range = csize - vsize;
    // Content that fits has no range to divide by.
    if (range <= 0.001f) return 0;
    // For a view from 0 to 100 and content from -200 to 100, this is 200 / 200 = 1, the top.
    return (vmin - cmin) / range;
}

void ScrollRect::SetNormalized(int axis, float n) {
    float vmin, vsize, cmin, csize, upp;
    if (!Bounds(axis, vmin, vsize, cmin, csize, upp)) return;
    const float range = csize - vsize;
    // With the same spans, n = 0.5 wants the content's lower edge at -100, so it moves up by 100
    // pixels. If the content is smaller, its upper edge is lined up with the view's upper edge.
    const float wantMin =
        range > 0 ? vmin - Clamp01(n) * range : vmin + (vsize - csize); // small content sits at the top
    Vector2 d(0, 0);
    d[axis] = (wantMin - cmin) * upp;
    if (axis == 0 && range <= 0) d[axis] = (vmin - cmin) * upp; // and at the left
    content->anchoredPosition += d;
}

float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }

void ScrollRect::MoveContent(Vector2 d) {
    if (!content) return;
    // A locked axis is neither moved here nor clamped afterwards.
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    content->anchoredPosition += d;
    ClampContent();
}

void ScrollRect::ClampContent() {
    // Not a wasted round trip: a position of 1.2 is pulled back to 1, and content that fits is put
    // back at its resting edge. Bounds lays out afresh, so the shift just made is counted.
    if (vertical) SetNormalized(1, Clamp01(Normalized(1)));
    if (horizontal) SetNormalized(0, Clamp01(Normalized(0)));
}

void ScrollRect::OnScroll(float steps) {
    if (!content || !isActiveAndEnabled()) return;
    // Wheel up shows what is above: the content moves down.
    if (vertical)
        MoveContent({0, -steps * scrollSensitivity});
    else if (horizontal)
        MoveContent({steps * scrollSensitivity, 0});
}

void ScrollRect::OnDrag(Vector2 deltaPixels) {
    if (!content || !isActiveAndEnabled()) return;
    // upp starts at 1 so that a failed Bounds leaves a usable factor.
    float vmin, vsize, cmin, csize, upp = 1;
    Bounds(1, vmin, vsize, cmin, csize, upp);
    MoveContent(deltaPixels * upp);
}

VORTELAK_COMPONENT(ScrollRect);

} // namespace engine
