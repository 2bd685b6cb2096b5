#include "src/world/QuarterSpawnScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/common/Tags.h"

using namespace engine;

void QuarterSpawnScript::Reflect(TypeBuilder<QuarterSpawnScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, wanderer, location);
}

void QuarterSpawnScript::Start() {
    if (wanderer) wanderer->QuarterExclusive();
    // Without a location (reported as a required field) the quarter stays where the scene put it.
    if (!location) return;
    // The shadow the school's builder laid on its floor (at height 0) goes onto the spot's floor.
    Transform* shadow = nullptr;
    for (Transform* child : transform().children())
        if (child->gameObject().name == ObjectNames::PickupShadow) shadow = child;
    const float shadowHeight = shadow ? shadow->position().y : 0.0f;
    transform().SetPosition(location->position() + Vector3(0, kLift, 0));
    if (shadow) {
        const Vector3 at = shadow->position();
        shadow->SetPosition({at.x, location->position().y + shadowHeight, at.z});
    }
}

VORTELAK_COMPONENT(QuarterSpawnScript);
