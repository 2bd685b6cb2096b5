/*
 * When limitFramerate is set, switches vertical sync off and applies framerate as the target, once
 * at start; otherwise leaves both settings alone.
 */
#include "src/game/DebugScript.h"

#include "engine/app/App.h"
#include "engine/core/Reflection.h"

using namespace engine;

void DebugScript::Reflect(TypeBuilder<DebugScript>& t) { VORTELAK_FIELDS(t, limitFramerate, framerate); }

void DebugScript::Start() {
    if (!limitFramerate) return;
    App::vSyncCount = 0;
    App::targetFrameRate = framerate;
}

VORTELAK_COMPONENT(DebugScript);
