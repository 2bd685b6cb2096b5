// Queries on the finished mesh: the nearest mesh point to a position, and the corner list of a
// complete path between two points (Detour's path search, then its string pulling).
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavMeshSystem.h"

#include "engine/nav/AgentState.h"

#include <DetourNavMeshQuery.h>

namespace engine {

using namespace nav_detail;

bool NavMeshSystem::SamplePosition(const Vector3& p, float maxDistance, Vector3& out) const {
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!query_ || !(maxDistance > 0)) return false;
    const float pos[3] = {p.x, p.y, p.z};
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // The search can succeed and still find no polygon, which leaves `ref` at 0.
    if (dtStatusFailed(query_->findNearestPoly(pos, half, filter_.get(), &ref, nearest)) || !ref)
        return false;
    out = Vector3(nearest[0], nearest[1], nearest[2]);
    // The search area is a box, so its corners lie beyond `maxDistance`: with 2, a point offset by
    // (1.5, 1.5, 0) is 2.12 away and refused. `out` has been overwritten by then.
    return Distance(out, p) <= maxDistance;
}

bool NavMeshSystem::CalculatePath(const Vector3& from, const Vector3& to,
                                  std::vector<Vector3>& corners) const {
    corners.clear();
    if (!query_) return false;
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef ra = 0, rb = 0;
    float pa[3], pb[3];
    query_->findNearestPoly(a, kPlaceHalf, filter_.get(), &ra, pa);
    query_->findNearestPoly(b, kDestHalf, filter_.get(), &rb, pb);
    // A search that fails or finds nothing leaves its reference at 0, so this covers both cases.
    if (!ra || !rb) return false;
    dtPolyRef path[AgentState::kMaxPath];
    int n = 0;
    query_->findPath(ra, rb, pa, pb, filter_.get(), path, &n, AgentState::kMaxPath);
    // Detour also returns partial paths, ending at the polygon it got closest with; only a path
    // whose last polygon is the destination's counts.
    if (n == 0 || path[n - 1] != rb) return false;
    float straight[AgentState::kMaxPath * 3];
    int ns = 0;
    query_->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, AgentState::kMaxPath);
    for (int i = 0; i < ns; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return ns > 0;
}

} // namespace engine
