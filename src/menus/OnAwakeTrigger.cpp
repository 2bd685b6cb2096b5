#include "src/menus/OnAwakeTrigger.h"

#include "engine/core/Reflection.h"

using namespace engine;

void OnAwakeTrigger::Reflect(TypeBuilder<OnAwakeTrigger>& t) { VORTELAK_FIELDS(t, onAwake); }

void OnAwakeTrigger::Start() { onAwake.Invoke(); }

VORTELAK_COMPONENT(OnAwakeTrigger);
