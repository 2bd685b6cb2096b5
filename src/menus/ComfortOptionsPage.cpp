/*
 * Connects five toggles and a field-of-view slider to the stored preferences. One table pairs each
 * toggle with its key, and both the listeners and the display code loop over it. A player's change
 * is written and saved at once, while ShowStored fills the controls without notifying, so showing
 * a value does not store it again.
 */
#include "src/menus/ComfortOptionsPage.h"

#include "engine/app/Prefs.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/common/Comfort.h"
#include "src/common/PrefKeys.h"

#include <cmath>

using namespace engine;

namespace {

// Holds a pointer to member rather than a toggle, so one constant table serves any instance of the
// page.
struct Switch {
    Ref<Toggle> ComfortOptionsPage::*toggle;
    const char* key;
};

constexpr Switch kSwitches[] = {
    {&ComfortOptionsPage::beatZoom, PrefKeys::BeatZoom},
    {&ComfortOptionsPage::hudShake, PrefKeys::HudShake},
    {&ComfortOptionsPage::redZoom, PrefKeys::RedZoomKick},
    {&ComfortOptionsPage::jumpRopeBob, PrefKeys::JumpRopeBob},
    {&ComfortOptionsPage::pauseOnFocusLoss, PrefKeys::PauseOnFocusLoss},
};

float StoredFov() {
    const float fov = Prefs::GetFloat(PrefKeys::CameraFOV, PrefKeys::kDefaultCameraFOV);
    // Replaces a stored NaN or infinity before it can reach the slider or the label.
    return std::isfinite(fov) ? fov : PrefKeys::kDefaultCameraFOV;
}

} // namespace

void ComfortOptionsPage::Reflect(TypeBuilder<ComfortOptionsPage>& t) {
    VORTELAK_FIELDS(t, beatZoom, hudShake, redZoom, jumpRopeBob, pauseOnFocusLoss, fovSlider, fovText);
    VORTELAK_METHODS(t, SetFieldOfView);
}

void ComfortOptionsPage::Start() {
    for (const Switch& s : kSwitches) {
        Toggle* t = (this->*s.toggle).get();
        if (!t) continue;
        const char* key = s.key;
        t->onValueChanged.AddListener(*this, [key](bool on) {
            Prefs::SetInt(key, on ? 1 : 0);
            Prefs::Save();
        });
    }
    if (fovSlider) {
        // The range is set before the listener is added, so nothing these assignments might
        // trigger can overwrite the stored view.
        fovSlider->minValue = kFovMin;
        fovSlider->maxValue = kFovMax;
        fovSlider->wholeNumbers = true;
        fovSlider->onValueChanged.AddListener(*this, [this](float v) { SetFieldOfView(v); });
    }
    ShowStored();
}

void ComfortOptionsPage::OnEnable() { ShowStored(); }

void ComfortOptionsPage::ShowStored() {
    // The fallback of 1 shows a switch that has no stored value as on.
    for (const Switch& s : kSwitches)
        if (Toggle* t = (this->*s.toggle).get()) t->SetIsOnWithoutNotify(Prefs::GetInt(s.key, 1) != 0);
    // A stored view outside the slider's range (the pause menu's slider reaches lower) is shown at the
    // nearest end and kept as it is until the player moves this slider.
    const float fov = StoredFov();
    if (fovSlider) fovSlider->SetValueWithoutNotify(Clamp(fov, kFovMin, kFovMax));
    // The label uses the unclamped value: a stored 30 puts the slider at 40 but is still labelled
    // as 30.
    if (fovText) fovText->text = Comfort::DegreesLabel(fov);
}

void ComfortOptionsPage::SetFieldOfView(float degrees) {
    // 72.6 becomes 73 and 130 becomes 100; NaN or infinity gives the default instead.
    const float fov =
        std::isfinite(degrees) ? Clamp(std::round(degrees), kFovMin, kFovMax) : PrefKeys::kDefaultCameraFOV;
    Prefs::SetFloat(PrefKeys::CameraFOV, fov);
    Prefs::Save();
    if (fovText) fovText->text = Comfort::DegreesLabel(fov);
}

VORTELAK_COMPONENT(ComfortOptionsPage);
