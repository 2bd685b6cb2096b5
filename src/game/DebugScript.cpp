#include "src/game/DebugScript.h"

#include "engine/app/App.h"

using namespace engine;

void DebugScript::Reflect(TypeBuilder<DebugScript>& t) {
    t.field("limitFramerate", &DebugScript::limitFramerate).field("framerate", &DebugScript::framerate);
}

void DebugScript::Start() {
    if (!limitFramerate) return;
    App::vSyncCount = 0;
    App::targetFrameRate = framerate;
}

VORTELAK_COMPONENT(DebugScript);
