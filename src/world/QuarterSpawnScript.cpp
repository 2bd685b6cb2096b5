#include "src/world/QuarterSpawnScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "src/characters/AILocationSelectorScript.h"

using namespace engine;

void QuarterSpawnScript::Reflect(TypeBuilder<QuarterSpawnScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, wanderer, location);
}

void QuarterSpawnScript::Start() {
    if (wanderer) wanderer->QuarterExclusive();
    // Without a location (reported as a required field) the quarter stays where the scene put it.
    if (location) transform().SetPosition(location->position() + Vector3(0, kLift, 0));
}

VORTELAK_COMPONENT(QuarterSpawnScript);
