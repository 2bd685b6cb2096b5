#pragma once
// The sight ray the school's characters see by: unlimited length, meeting layers 0, 8 and 9.
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {
class GameObject;
}

/// The object a sight ray from `from` along `direction` (any length but zero) meets first, or
/// null. Trigger volumes are passed through unless `triggers` is Collide.
engine::GameObject*
SightHit(const engine::Vector3& from, const engine::Vector3& direction,
         engine::QueryTriggerInteraction triggers = engine::QueryTriggerInteraction::Ignore);
/// True when the first object a sight ray meets (triggers passed through) is tagged "Player".
bool SightMeetsPlayer(const engine::Vector3& from, const engine::Vector3& direction);
