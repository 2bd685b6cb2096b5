#pragma once
// Queries on the running engine's navigation mesh.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

/// The nearest point on the mesh that a query found.
struct NavMeshHit {
    Vector3 position{0};
    float distance = 0;
    bool hit = false;
};

class NavMesh {
public:
    /// Nearest mesh point within `maxDistance` units of `p`; false when none (or no mesh).
    static bool SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance);
    /// Corners of the path from `from` to `to` (both ends included); false when there is no complete
    /// path. Obstacles that carve are taken into account.
    static bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);
};

} // namespace engine
