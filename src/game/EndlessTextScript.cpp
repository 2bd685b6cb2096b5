#include "game/EndlessTextScript.h"

#include "engine/app/Prefs.h"
#include "game/PrefKeys.h"
#include "game/UiParts.h"

#include <string>

using namespace engine;

void EndlessTextScript::Reflect(TypeBuilder<EndlessTextScript>& t) {
#if GAME_HAS_UI
    t.field("text", &EndlessTextScript::text);
#else
    (void)t;
#endif
}

void EndlessTextScript::Start() {
#if GAME_HAS_UI
    if (text)
        text->text += "\nHigh Score: " + std::to_string(Prefs::GetInt(PrefKeys::HighBooks)) + " Notebooks";
#endif
}

VORTELAK_COMPONENT(EndlessTextScript);
