#pragma once
// Private to the navigation system's sources (NavMeshSystem, NavMeshGeometry, NavMeshBuild,
// NavMeshObstacles, NavMeshQueries, NavMeshAgents): what more than one stage shares. Nothing
// outside engine/nav includes it.

namespace engine::nav_detail {

// How far from the mesh (units) agents, destinations and samples may lie.
constexpr float kPlaceHalf[3] = {2.0f, 4.0f, 2.0f};
constexpr float kDestHalf[3] = {3.0f, 6.0f, 3.0f};

} // namespace engine::nav_detail
