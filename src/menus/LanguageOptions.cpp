#include "src/menus/LanguageOptions.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"
#include "src/lang/CaptionDisplay.h"
#include "src/lang/Strings.h"

using namespace engine;

void LanguageOptions::Reflect(TypeBuilder<LanguageOptions>& t) {
    VORTELAK_REQUIRED_FIELDS(t, turkish, english, captions);
    VORTELAK_METHODS(t, UpdateState, RestoreState);
}

void LanguageOptions::UpdateState() {
    // The toggles fire while RestoreState sets them: that is showing the store, not a choice.
    if (restoring_) return;
    // Only a change is stored: the locale keeps deciding until the player picks the other language.
    const bool tr = turkish && turkish->isOn(), en = english && english->isOn();
    if (tr != en) {
        const Language picked = tr ? Language::Turkish : Language::English;
        if (picked != Strings::Current()) Strings::SetCurrent(picked);
    }
    if (captions) Prefs::SetInt(PrefKeys::Captions, captions->isOn() ? 1 : 0);
    Prefs::Save();
}

void LanguageOptions::RestoreState() {
    restoring_ = true;
    const bool tr = Strings::Current() == Language::Turkish;
    if (turkish) turkish->SetIsOn(tr);
    if (english) english->SetIsOn(!tr);
    if (captions) captions->SetIsOn(CaptionDisplay::Enabled());
    restoring_ = false;
}

VORTELAK_COMPONENT(LanguageOptions);
