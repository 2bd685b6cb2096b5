/*
 * Carries three option values between the preference store and the panel's controls. Start() loads
 * and Update() writes back, so the load has to come first: an earlier write-back would replace the
 * stored values with the scene's defaults.
 */
#include "src/menus/OptionsManager.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"

using namespace engine;

void OptionsManager::Reflect(TypeBuilder<OptionsManager>& t) {
    VORTELAK_REQUIRED_FIELDS(t, slider, rumble, analog);
}

void OptionsManager::Start() {
    // Returning before the load matters on the first opening: keys not stored yet would read as 0
    // and off, replacing the scene's defaults.
    if (!Prefs::HasKey(PrefKeys::OptionsSet)) {
        Prefs::SetInt(PrefKeys::OptionsSet, 1);
        return;
    }
    if (slider) slider->SetValue(Prefs::GetFloat(PrefKeys::MouseSensitivity, 0));
    if (rumble) rumble->SetIsOn(Prefs::GetInt(PrefKeys::Rumble, 0) == 1);
    if (analog) analog->SetIsOn(Prefs::GetInt(PrefKeys::AnalogMove, 0) == 1);
}

void OptionsManager::Update() {
    if (slider) Prefs::SetFloat(PrefKeys::MouseSensitivity, slider->value());
    if (rumble) Prefs::SetInt(PrefKeys::Rumble, rumble->isOn() ? 1 : 0);
    if (analog) Prefs::SetInt(PrefKeys::AnalogMove, analog->isOn() ? 1 : 0);
}

VORTELAK_COMPONENT(OptionsManager);
