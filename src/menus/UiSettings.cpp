/*
 * Translates between two toggle groups and two stored numbers, where a toggle's position in its
 * array is its number. UpdateState() looks for the first toggle that is on, and RestoreState()
 * turns on the one at the stored position.
 */
#include "src/menus/UiSettings.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"

using namespace engine;

namespace {
/// The position of the first toggle that is on, or -1.
template <size_t N> int FirstOn(const std::array<Toggle*, N>& toggles) {
    for (size_t i = 0; i < N; ++i)
        if (toggles[i] && toggles[i]->isOn()) return static_cast<int>(i);
    return -1;
}

template <size_t N> void TurnOn(const std::array<Toggle*, N>& toggles, int index) {
    if (index < 0 || index >= static_cast<int>(N)) return;
    if (Toggle* t = toggles[static_cast<size_t>(index)]) t->SetIsOn(true);
}
} // namespace

void UiSettings::Reflect(TypeBuilder<UiSettings>& t) {
    VORTELAK_REQUIRED_FIELDS(t, sAuto, sXLarge, sLarge, sMed, sSmall, hLow, hMed, hHigh);
    VORTELAK_FIELDS(t, size, height);
    VORTELAK_METHODS(t, UpdateState, RestoreState);
}

std::array<Toggle*, 5> UiSettings::SizeToggles() const {
    // The order is the storage format: moving an entry changes what stored values mean, and
    // positions 1 to 4 must match the cases of UiManager::ReferenceResolutionFor().
    return {sAuto.get(), sXLarge.get(), sLarge.get(), sMed.get(), sSmall.get()};
}

std::array<Toggle*, 3> UiSettings::HeightToggles() const { return {hLow.get(), hMed.get(), hHigh.get()}; }

void UiSettings::UpdateState() {
    if (const int s = FirstOn(SizeToggles()); s >= 0) Prefs::SetInt(PrefKeys::UiSize, s);
    if (const int h = FirstOn(HeightToggles()); h >= 0) Prefs::SetInt(PrefKeys::UiHeight, h);
}

void UiSettings::RestoreState() {
    // Both keys are read before a toggle is touched, since turning on a size toggle can run
    // UpdateState(), which rewrites the height key from toggles not yet restored.
    size = Prefs::GetInt(PrefKeys::UiSize, 0);
    height = Prefs::GetInt(PrefKeys::UiHeight, 0);
    TurnOn(SizeToggles(), size);
    TurnOn(HeightToggles(), height);
}

VORTELAK_COMPONENT(UiSettings);
