// The navigation system's lifetime: it owns Detour's nav mesh, tile cache and query, and knows its
// agents and obstacles by pointer, so each side can let go of the other whichever dies first.
// Current() finds the running engine's system once and keeps it until that engine changes.
// The stages live beside it: NavMeshGeometry (settings and input triangles), NavMeshBuild (bake,
// cache, assemble), NavMeshObstacles (carving), NavMeshQueries, NavMeshAgents (planning, moving).
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

namespace engine {

VORTELAK_SYSTEM(NavMeshSystem);

namespace {
NavMeshSystem* gCurrent = nullptr;
Engine* gCurrentEngine = nullptr;
} // namespace

NavMeshSystem::NavMeshSystem()
    : comp_(std::make_unique<NavLayerCompressor>()), proc_(std::make_unique<NavMeshProcess>()),
      alloc_(std::make_unique<dtTileCacheAlloc>()), filter_(std::make_unique<dtQueryFilter>()) {}

NavMeshSystem::~NavMeshSystem() {
    Clear();
    for (NavMeshAgent* a : agents_) a->system_ = nullptr;
    for (NavMeshObstacle* o : obstacles_) o->system_ = nullptr;
    if (gCurrent == this) {
        gCurrent = nullptr;
        gCurrentEngine = nullptr;
    }
}

NavMeshSystem* NavMeshSystem::Current() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    if (e != gCurrentEngine || !gCurrent) {
        gCurrent = e->GetSystem<NavMeshSystem>();
        gCurrentEngine = gCurrent ? e : nullptr;
    }
    return gCurrent;
}

void NavMeshSystem::Clear() {
    if (query_) dtFreeNavMeshQuery(query_);
    if (cache_) dtFreeTileCache(cache_);
    if (mesh_) dtFreeNavMesh(mesh_);
    query_ = nullptr;
    cache_ = nullptr;
    mesh_ = nullptr;
    for (NavMeshObstacle* o : obstacles_) o->refs_.clear();
    info_ = NavMeshBuildInfo{};
    ++meshVersion_;
}

} // namespace engine
