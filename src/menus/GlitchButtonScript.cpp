/*
 * On start, enables both referenced components; either reference may be unset, and the other is
 * still enabled.
 */
#include "src/menus/GlitchButtonScript.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

using namespace engine;

void GlitchButtonScript::Reflect(TypeBuilder<GlitchButtonScript>& t) { VORTELAK_FIELDS(t, button, moS); }

void GlitchButtonScript::Start() {
    if (button) button->SetEnabled(true);
    if (moS) moS->SetEnabled(true);
}

VORTELAK_COMPONENT(GlitchButtonScript);
