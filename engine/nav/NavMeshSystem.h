#pragma once
// The navigation mesh of one engine: baked (or read from the cache) when a scene loads, carved by
// obstacles, walked by agents after Update.
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavLayerCompressor.h"

#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
struct NavGeometry;

/// How the last mesh came about.
struct NavMeshBuildInfo {
    bool built = false;     ///< a mesh exists
    bool fromCache = false; ///< read from the disk cache instead of baked
    double seconds = 0;     ///< bake or load time
    int layers = 0;
    uint64_t hash = 0;
    std::string cacheFile;
};

class NavMeshSystem : public EngineSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    /// The running engine's navigation system, or null.
    static NavMeshSystem* Current();

    int order() const override { return 100; }
    /// Bakes (or loads) the mesh from the scene's static solid colliders and settings["navmesh"].
    void SceneLoaded(Scene& scene) override;
    /// Applies obstacle changes, then moves every agent.
    void AfterUpdate(float dt) override;

    /// Builds the mesh for `scene` now (tests, tools); false when the scene has no static solid
    /// colliders (silently: menus have none) or the bake fails (with a log line).
    bool Build(Scene& scene);
    /// Builds from given geometry; `useCache` reads and writes Paths::userData + "/navcache/".
    bool Build(const NavGeometry& geo, const NavMeshSettings& settings, bool useCache = true);
    /// Collects the static solid colliders of the live scene objects as world triangles.
    static void CollectGeometry(Scene& scene, NavGeometry& out);
    /// Reads settings["navmesh"] over the defaults (bad values are logged and skipped).
    static NavMeshSettings ReadSettings(const Scene& scene);

    const NavMeshBuildInfo& buildInfo() const { return info_; }
    const NavMeshSettings& settings() const { return settings_; }
    /// Brings carved obstacles up to date now (AfterUpdate does it every frame).
    void UpdateObstacles();

    bool SamplePosition(const Vector3& p, float maxDistance, Vector3& out) const;
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const;

    // Used by the components.
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    enum class PlanResult { Planned, Deferred, NoPath };
    /// Plans `a`'s path to its destination now; Deferred when it must wait for the agent's next move
    /// (not yet on this mesh, or moved by a script), NoPath when the destination is off the mesh.
    PlanResult PlanNow(NavMeshAgent& a);
    /// Length in units along `a`'s whole path from where it stands (its path must exist).
    float PathLength(const NavMeshAgent& a) const;
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter* filter() const { return filter_.get(); }
    /// Bumped whenever the mesh changes (new bake, carving); agents re-plan when it moves.
    uint64_t meshVersion() const { return meshVersion_; }

private:
    void Clear();
    /// Fills the tile cache from `r`; the nav mesh takes `r.tiles` when `cachedTiles`, else each
    /// tile is built from its layers. False with `error` naming the refused step and Detour's status.
    bool Assemble(const NavBakeResult& r, bool cachedTiles, std::string& error);
    /// Copies the finished nav mesh tiles into `r.tiles` for the cache file.
    void CopyMeshTiles(NavBakeResult& r) const;
    void MoveAgent(NavMeshAgent& a, float dt);

    NavMeshSettings settings_;
    NavMeshBuildInfo info_;
    std::unique_ptr<NavLayerCompressor> comp_;
    std::unique_ptr<NavMeshProcess> proc_;
    std::unique_ptr<struct dtTileCacheAlloc> alloc_;
    dtTileCache* cache_ = nullptr;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    uint64_t meshVersion_ = 0;
};

} // namespace engine
