/*
 * Fits a menu's canvas scalers to the interface size setting and the screen. Awake() records each
 * scaler's reference resolution before the first Apply() overwrites it, and Update() applies again
 * when the setting or the screen size changes. Apply() works from the recorded resolutions, so
 * repeated changes do not add up.
 */
#include "src/menus/UiScaleLive.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "src/common/PrefKeys.h"
#include "src/menus/UiManager.h"

#include <algorithm>

using namespace engine;

namespace {
Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
} // namespace

void UiScaleLive::Reflect(TypeBuilder<UiScaleLive>& t) { VORTELAK_FIELDS(t, scalers, fitSizes); }

void UiScaleLive::Awake() {
    own_.clear();
    // An unset scaler still gets an entry, so that own_ and scalers share their indexes.
    for (const Ref<CanvasScaler>& s : scalers) own_.push_back(s ? s->referenceResolution : Vector2(0, 0));
    Apply(Prefs::GetInt(PrefKeys::UiSize, 0), ScreenSize());
}

void UiScaleLive::Update() {
    const int uiSize = Prefs::GetInt(PrefKeys::UiSize, 0);
    const Vector2 screen = ScreenSize();
    if (uiSize != appliedSize_ || !(screen == appliedScreen_)) Apply(uiSize, screen);
}

Vector2 UiScaleLive::FittedResolution(CanvasScaler& scaler, Vector2 own, Vector2 fit, int uiSize,
                                      Vector2 screen) {
    Vector2 wanted;
    if (!UiManager::ReferenceResolutionFor(uiSize, wanted)) return own;
    if (fit.x <= 0 || fit.y <= 0) fit = own;
    const Vector2 was = scaler.referenceResolution;
    // The scale factor is computed from the scaler's current reference, so each candidate is
    // swapped in, measured, and the previous value put back.
    scaler.referenceResolution = own;
    const float ownFactor = scaler.ComputeScaleFactor(screen);
    scaler.referenceResolution = wanted;
    const float wantedFactor = scaler.ComputeScaleFactor(screen);
    scaler.referenceResolution = was;
    const float fitFactor = std::min(screen.x / fit.x, screen.y / fit.y);
    // No room to grow: the canvas keeps its own resolution, the same layout to the last unit.
    if (wantedFactor > ownFactor && fitFactor <= ownFactor) return own;
    // Growth stops where the layout still fits; shrinking is not limited. With own factor 1,
    // wanted 2 and fit 1.5, the result is 1.5, and a wanted 640 by 480 is multiplied by 2 / 1.5 to
    // about 853 by 640.
    const float factor = std::min(wantedFactor, std::max(ownFactor, fitFactor));
    // Scaling both sides of the reference by k divides the scale factor by k.
    return factor > 0 ? wanted * (wantedFactor / factor) : own;
}

void UiScaleLive::Apply(int uiSize, Vector2 screen) {
    appliedSize_ = uiSize;
    appliedScreen_ = screen;
    for (size_t i = 0; i < scalers.size() && i < own_.size(); ++i) {
        CanvasScaler* s = scalers[i].get();
        if (!s) continue;
        const Vector2 fit = i < fitSizes.size() ? fitSizes[i] : Vector2(0, 0);
        s->referenceResolution = FittedResolution(*s, own_[i], fit, uiSize, screen);
    }
}

VORTELAK_COMPONENT(UiScaleLive);
