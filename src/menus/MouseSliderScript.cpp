/*
 * Start corrects the stored sensitivity and shows it on the slider; from then on Update copies the
 * slider back into the store, so Start has to load the slider first.
 */
#include "src/menus/MouseSliderScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "src/common/PrefKeys.h"

using namespace engine;

void MouseSliderScript::Reflect(TypeBuilder<MouseSliderScript>& t) { VORTELAK_REQUIRED_FIELDS(t, slider); }

void MouseSliderScript::Start() {
    // An absent value reads as 0 and is raised as well; 99 becomes 200, while exactly 100 stays.
    if (Prefs::GetFloat(PrefKeys::MouseSensitivity, 0) < kLowestSensitivity)
        Prefs::SetFloat(PrefKeys::MouseSensitivity, kRaisedSensitivity);
    if (slider) slider->SetValue(Prefs::GetFloat(PrefKeys::MouseSensitivity, 0));
}

void MouseSliderScript::Update() {
    if (slider) Prefs::SetFloat(PrefKeys::MouseSensitivity, slider->value());
}

VORTELAK_COMPONENT(MouseSliderScript);
