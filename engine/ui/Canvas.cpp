/*
 * Keeps a shared list of the enabled canvases and works out how many pixels one canvas unit
 * covers. Enabling adds a canvas to the list; disabling or destroying removes it, so no destroyed
 * canvas lingers there. Canvas::scaleFactor hands the current screen size to the object's
 * CanvasScaler, which does the arithmetic.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> v;
    return v;
}
} // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) { t.field("sortingOrder", &Canvas::sortingOrder); }

const std::vector<Canvas*>& Canvas::enabledCanvases() { return Enabled(); }
Canvas::~Canvas() { std::erase(Enabled(), this); }
void Canvas::OnEnable() {
    // The search keeps a canvas from being listed twice if it is enabled again without a disable
    // between.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Canvas::OnDisable() { std::erase(Enabled(), this); }

float Canvas::scaleFactor() const {
    const CanvasScaler* s = GetComponent<CanvasScaler>();
    if (!s || !s->enabled()) return 1.0f;
    return s->ComputeScaleFactor(Vector2(Screen::width(), Screen::height()));
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A zero or negative size has no usable ratio or logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Blending in log space keeps a 2x wider and 2x lower screen at scale 1 when matching halfway.
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    const float m = Clamp01(matchWidthOrHeight);
    // With reference 800x600 and a 1600x600 screen, lw is 1 and lh is 0: m = 0 gives 2, m = 1
    // gives 1, and m = 0.5 gives about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

VORTELAK_COMPONENT(Canvas);
VORTELAK_COMPONENT(CanvasScaler);
VORTELAK_COMPONENT(CanvasGroup);
VORTELAK_COMPONENT(RectMask2D);

} // namespace engine
