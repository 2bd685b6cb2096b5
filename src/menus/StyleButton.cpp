/*
 * Writes the chosen style's string to the preferences and can then switch scenes. SetStyle()
 * stores before it loads, so code in the loaded scene that reads the key finds the new style.
 */
#include "src/menus/StyleButton.h"

#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"

using namespace engine;

void StyleButton::Reflect(TypeBuilder<StyleButton>& t) {
    VORTELAK_FIELDS(t, currentStyle, targetScene);
    VORTELAK_METHODS(t, SetStyle);
}

std::string_view StyleButton::StyleKey(Style s) {
    switch (s) {
    case Style::Classic:
        return Styles::Classic;
    case Style::KaranlıkMod:
        return Styles::KaranlikMod;
    case Style::Glitch:
        return Styles::Glitch;
    case Style::Boss:
        return Styles::Boss;
    }
    // Reached only by a number outside the enum, which is stored as Classic.
    return Styles::Classic;
}

void StyleButton::SetStyle() {
    Prefs::SetString(PrefKeys::CurrentStyle, std::string(StyleKey(currentStyle)));
    if (!targetScene.empty())
        if (Engine* e = Engine::Get()) e->LoadScene(targetScene);
}

VORTELAK_COMPONENT(StyleButton);
