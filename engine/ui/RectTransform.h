#pragma once
// A rectangle laid out relative to its parent's rectangle: anchors, pivot, anchored position and
// size. Scale and rotation come from the object's Transform. Measured in canvas units; a
// screen-space canvas maps them to pixels with its scale factor.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectFwd.h"

#include <array>

namespace engine {

/// x, y (lower-left corner relative to the pivot), width, height.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    /// Pivot position relative to the anchors' reference point, canvas units.
    Vector2 anchoredPosition{0, 0};
    /// Size added to the distance between the anchors, canvas units.
    Vector2 sizeDelta{100, 100};

    static void Reflect(TypeBuilder<RectTransform>& t);

    /// The rectangle in its own units (relative to the pivot), from the last layout.
    const UiRect& rect() const { return rect_; }
    /// Local units to screen pixels (origin bottom-left), from the last layout.
    const Matrix4& localToScreen() const { return toScreen_; }
    /// The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    /// Sets the size along one axis, keeping the anchors (sizeDelta adjusted to match the parent).
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Screen point (pixels) to local units; false when the matrix cannot be inverted.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;

    /// Written by the layout pass.
    void SetLayout(const UiRect& r, const Matrix4& m, const UiRect& parentRect) {
        rect_ = r;
        toScreen_ = m;
        parentRect_ = parentRect;
    }

private:
    UiRect rect_;
    UiRect parentRect_;
    Matrix4 toScreen_{1.0f};
};

/// Lays out a child rectangle inside `parent` (the parent's rect in its own units): returns the
/// child's rect relative to its pivot and writes the pivot's position in the parent's units.
UiRect LayoutChildRect(const RectTransform& child, const UiRect& parent, Vector2& pivotPosition);

} // namespace engine
