/*
 * Casts a single ray and judges by the first object it meets, so anything on the sight layers that
 * stands before the player hides them; a ray that meets nothing sees nobody.
 */
#include "src/characters/CharacterSight.h"

#include "engine/core/GameObject.h"
#include "src/common/Tags.h"

#include <cmath>

using namespace engine;

GameObject* SightHit(const Vector3& from, const Vector3& direction, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    if (!Physics::Raycast(from, direction, hit, INFINITY, Layers::kSightMask, triggers)) return nullptr;
    return hit.gameObject();
}

bool SightMeetsPlayer(const Vector3& from, const Vector3& direction) {
    const GameObject* go = SightHit(from, direction);
    return go && go->CompareTag(Tags::Player);
}
