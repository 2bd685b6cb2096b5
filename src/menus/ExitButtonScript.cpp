/*
 * Forwards a reflected method call to the engine's quit request, and does nothing while no engine
 * exists.
 */
#include "src/menus/ExitButtonScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

using namespace engine;

void ExitButtonScript::Reflect(TypeBuilder<ExitButtonScript>& t) { VORTELAK_METHODS(t, ExitGame); }

void ExitButtonScript::ExitGame() {
    if (Engine* e = Engine::Get()) e->Quit();
}

VORTELAK_COMPONENT(ExitButtonScript);
