/*
 * Appends the stored high score to the label once at start, keeping the text already there; a
 * stored 12 adds "High Score: 12 Notebooks".
 */
#include "src/game/EndlessTextScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"

#include <string>

using namespace engine;

void EndlessTextScript::Reflect(TypeBuilder<EndlessTextScript>& t) { VORTELAK_REQUIRED_FIELDS(t, text); }

void EndlessTextScript::Start() {
    if (text)
        text->text += "\nHigh Score: " + std::to_string(Prefs::GetInt(PrefKeys::HighBooks)) + " Notebooks";
}

VORTELAK_COMPONENT(EndlessTextScript);
