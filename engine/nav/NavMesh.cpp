/*
 * Forwards static queries to the current NavMeshSystem and returns false when there is none,
 * resetting the caller's output first so that no earlier result survives.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshSystem.h"

namespace engine {

bool NavMesh::SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    NavMeshSystem* s = NavMeshSystem::Current();
    if (!s || !s->SamplePosition(p, maxDistance, hit.position)) return false;
    hit.distance = Distance(p, hit.position);
    // Set only after success, so a failed query leaves it false.
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    corners.clear();
    NavMeshSystem* s = NavMeshSystem::Current();
    return s && s->CalculatePath(from, to, corners);
}

} // namespace engine
