/*
 * Passes the engine's enable callback on to an event that is reflected as a field.
 */
#include "src/menus/OnAwakeTrigger.h"

#include "engine/core/Reflection.h"

using namespace engine;

void OnAwakeTrigger::Reflect(TypeBuilder<OnAwakeTrigger>& t) { VORTELAK_FIELDS(t, OnEnableEvent); }

void OnAwakeTrigger::OnEnable() { OnEnableEvent.Invoke(); }

VORTELAK_COMPONENT(OnAwakeTrigger);
