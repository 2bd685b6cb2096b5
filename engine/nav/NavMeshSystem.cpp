#include "engine/nav/NavMeshSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/nav/AgentState.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavStatus.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

VORTELAK_SYSTEM(NavMeshSystem);

namespace {
NavMeshSystem* gCurrent = nullptr;
Engine* gCurrentEngine = nullptr;

// How far from the mesh (units) agents, destinations and samples may lie.
constexpr float kPlaceHalf[3] = {2.0f, 4.0f, 2.0f};
constexpr float kDestHalf[3] = {3.0f, 6.0f, 3.0f};

void AddBox(NavGeometry& g, const Transform& t, const Vector3& center, const Vector3& size) {
    const Vector3 h = glm::abs(size) * 0.5f;
    Vector3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = t.TransformPoint(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    const Vector3 mid = t.TransformPoint(center);
    // Faces as corner numbers (bit 0 x, bit 1 y, bit 2 z).
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        const Vector3 fc = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
        const Vector3 out = fc - mid;
        g.AddTriangle(&c[f[0]].x, &c[f[1]].x, &c[f[2]].x, &out.x);
        g.AddTriangle(&c[f[0]].x, &c[f[2]].x, &c[f[3]].x, &out.x);
    }
}

float YawRadians(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z);
}
} // namespace

NavMeshSystem::NavMeshSystem()
    : comp_(std::make_unique<NavRawCompressor>()), proc_(std::make_unique<NavMeshProcess>()),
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

NavMeshSettings NavMeshSystem::ReadSettings(const Scene& scene) {
    NavMeshSettings s;
    const auto& all = scene.settings;
    if (!all.is_object() || !all.contains("navmesh")) return s;
    const auto& n = all["navmesh"];
    if (!n.is_object()) {
        Log::Error("Scene \"" + scene.name() +
                   "\": settings.navmesh must be an object; default navigation sizes used.");
        return s;
    }
    struct Field {
        const char* name;
        float* value;
        float lo, hi;
    };
    const Field fields[] = {
        {"agentRadius", &s.agentRadius, 0.05f, 10}, {"agentHeight", &s.agentHeight, 0.1f, 20},
        {"stepHeight", &s.stepHeight, 0, 10},       {"maxSlope", &s.maxSlope, 0, 89},
        {"cellSize", &s.cellSize, 0.05f, 2},        {"cellHeight", &s.cellHeight, 0.02f, 2},
        {"tileSize", &s.tileSize, 2, 100}};
    for (auto it = n.begin(); it != n.end(); ++it) {
        bool known = false;
        for (const Field& f : fields) {
            if (it.key() != f.name) continue;
            known = true;
            if (!it->is_number() || it->get<double>() < f.lo || it->get<double>() > f.hi)
                Log::Error("Scene \"" + scene.name() + "\": settings.navmesh." + f.name + " = " + it->dump() +
                           " is not a number from " + std::to_string(f.lo) + " to " + std::to_string(f.hi) +
                           "; the default is used.");
            else
                *f.value = it->get<float>();
        }
        if (it.key() == "maxObstacles") {
            known = true;
            if (it->is_number_integer() && it->get<int>() > 0 && it->get<int>() <= 4096)
                s.maxObstacles = it->get<int>();
            else
                Log::Error("Scene \"" + scene.name() +
                           "\": settings.navmesh.maxObstacles must be 1 to 4096.");
        }
        if (!known)
            Log::Warning("Scene \"" + scene.name() + "\": settings.navmesh." + it.key() +
                         " is not a known setting.");
    }
    return s;
}

void NavMeshSystem::CollectGeometry(Scene& scene, NavGeometry& out) {
    for (const auto& owned : scene.objects()) {
        GameObject& go = *owned;
        if (!go.isStatic || !go.activeInHierarchy()) continue;
        const Transform& t = go.transform();
        for (Collider* c : go.GetComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger || dynamic_cast<CharacterController*>(c)) continue;
            if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                AddBox(out, t, b->center, b->size);
            } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
                AddBox(out, t, s->center,
                       Vector3(2 * s->radius)); // its bounding box is close enough to walk around
            } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
                Vector3 size(2 * k->radius);
                size[std::clamp(k->direction, 0, 2)] = std::max(k->height, 2 * k->radius);
                AddBox(out, t, k->center, size);
            } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
                const auto& v = m->vertices();
                const auto& idx = m->indices();
                const Vector3 up(0, 1, 0);
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                    const Vector3 a = t.TransformPoint(v[idx[i]]), b2 = t.TransformPoint(v[idx[i + 1]]),
                                  c2 = t.TransformPoint(v[idx[i + 2]]);
                    // Winding from the level builder is not trusted: floors face up.
                    out.AddTriangle(&a.x, &b2.x, &c2.x, &up.x);
                }
            }
        }
    }
}

void NavMeshSystem::SceneLoaded(Scene& scene) { Build(scene); }

bool NavMeshSystem::Build(Scene& scene) {
    NavGeometry geo;
    CollectGeometry(scene, geo);
    const NavMeshSettings s = ReadSettings(scene);
    if (geo.empty()) {
        Clear();
        settings_ = s;
        return false; // menus and end screens have nothing to walk on
    }
    const bool ok = Build(geo, s, true);
    if (!ok) Log::Error("Scene \"" + scene.name() + "\": no navigation mesh; its agents will stand still.");
    return ok;
}

bool NavMeshSystem::Build(const NavGeometry& geo, const NavMeshSettings& s, bool useCache) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    Clear();
    settings_ = s;
    const uint64_t hash = NavInputHash(geo, s);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(hash));
    const std::string path = Paths::userData + "/navcache/" + name;

    NavBakeResult r;
    std::string error;
    bool fromCache = false;
    if (useCache) {
        switch (ReadNavCache(path, hash, r, error)) {
        case NavCacheStatus::Loaded:
            if (Assemble(r, true, error))
                fromCache = true;
            else {
                Log::Warning("Navigation cache " + path + " holds broken tiles (" + error +
                             "); baking the mesh again.");
                Clear();
            }
            break;
        case NavCacheStatus::Damaged:
            Log::Warning("Navigation cache " + path + " is damaged (" + error + "); baking the mesh again.");
            break;
        case NavCacheStatus::Missing:
            break;
        }
    }
    if (!fromCache) {
        if (!BakeNavTiles(geo, s, r, error)) {
            Log::Error("Navigation bake failed: " + error + ".");
            Clear();
            return false;
        }
        if (!Assemble(r, false, error)) {
            Log::Error("Navigation bake made tiles Detour refused (" + error +
                       "); there is no navigation mesh. Try other settings.navmesh sizes.");
            Clear();
            return false;
        }
        CopyMeshTiles(r); // before any obstacle is carved
        if (useCache && !WriteNavCache(path, hash, r, error))
            Log::Warning("Navigation cache not saved (" + error + "); the next load bakes again.");
    }
    settings_ = s;
    info_.built = true;
    info_.fromCache = fromCache;
    info_.layers = int(r.layers.size());
    info_.hash = hash;
    info_.cacheFile = path;
    info_.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    UpdateObstacles();
    return true;
}

bool NavMeshSystem::Assemble(const NavBakeResult& r, bool cachedTiles, std::string& error) {
    // Names the refused step with Detour's reasons; false for the caller to return.
    auto refused = [&](const std::string& step, dtStatus st) {
        error = step + ": " + NavStatusText(st);
        return false;
    };
    mesh_ = dtAllocNavMesh();
    cache_ = dtAllocTileCache();
    query_ = dtAllocNavMeshQuery();
    if (!mesh_ || !cache_ || !query_) return refused("allocating the mesh", DT_FAILURE | DT_OUT_OF_MEMORY);
    if (dtStatus st = mesh_->init(&r.mesh); dtStatusFailed(st)) return refused("setting up the nav mesh", st);
    if (dtStatus st = cache_->init(&r.cache, alloc_.get(), comp_.get(), proc_.get()); dtStatusFailed(st))
        return refused("setting up the tile cache", st);
    // Both the tile cache and the nav mesh take ownership of a dtAlloc'd copy of each blob.
    auto copy = [](const std::vector<unsigned char>& blob) {
        auto* data = static_cast<unsigned char*>(dtAlloc(int(blob.size()), DT_ALLOC_PERM));
        if (data) std::memcpy(data, blob.data(), blob.size());
        return data;
    };
    for (size_t i = 0; i < r.layers.size(); ++i) {
        const auto& layer = r.layers[i];
        const std::string which = "tile layer " + std::to_string(i);
        if (!NavLayerDataValid(r, layer.data(), layer.size())) {
            error = which + " has sizes that disagree";
            return false;
        }
        unsigned char* data = copy(layer);
        if (!data) return refused("copying " + which, DT_FAILURE | DT_OUT_OF_MEMORY);
        if (dtStatus st = cache_->addTile(data, int(layer.size()), DT_COMPRESSEDTILE_FREE_DATA, nullptr);
            dtStatusFailed(st)) {
            dtFree(data);
            return refused("adding " + which, st);
        }
    }
    if (cachedTiles) {
        if (r.tiles.empty()) {
            error = "there are no nav mesh tiles";
            return false;
        }
        for (size_t i = 0; i < r.tiles.size(); ++i) {
            const auto& tile = r.tiles[i];
            const std::string which = "nav mesh tile " + std::to_string(i);
            if (!NavTileDataValid(r, tile.data(), tile.size())) {
                error = which + " has sizes that disagree";
                return false;
            }
            unsigned char* data = copy(tile);
            if (!data) return refused("copying " + which, DT_FAILURE | DT_OUT_OF_MEMORY);
            if (dtStatus st = mesh_->addTile(data, int(tile.size()), DT_TILE_FREE_DATA, 0, nullptr);
                dtStatusFailed(st)) {
                dtFree(data);
                return refused("adding " + which, st);
            }
        }
    } else {
        for (int ty = 0; ty < r.tilesZ; ++ty)
            for (int tx = 0; tx < r.tilesX; ++tx)
                if (dtStatus st = cache_->buildNavMeshTilesAt(tx, ty, mesh_); dtStatusFailed(st))
                    return refused("building tile " + std::to_string(tx) + ", " + std::to_string(ty), st);
    }
    if (dtStatus st = query_->init(mesh_, 4096); dtStatusFailed(st))
        return refused("setting up path queries", st);
    ++meshVersion_;
    return true;
}

void NavMeshSystem::CopyMeshTiles(NavBakeResult& r) const {
    r.tiles.clear();
    if (!mesh_) return;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (t && t->header && t->data && t->dataSize > 0)
            r.tiles.emplace_back(t->data, t->data + t->dataSize);
    }
}

// ---------------------------------------------------------------------------------------------
// Obstacles

namespace {
// DetourTileCache's fixed queues: obstacle requests between updates, and tiles one pass of requests
// may rebuild. Tiles past the second limit are dropped without a word, so batches stay within both.
constexpr int kCacheRequests = 64;
constexpr int kCacheUpdates = 64;
// Room for every tile-layer a box may touch; more than DT_MAX_TOUCHED_TILES means splitting it.
constexpr int kTouchQuery = 64;
// A carved box is split at most this many times over, so a huge one cannot stall a frame.
constexpr int kMaxPieces = 64;

/// One box handed to the tile cache: axis-aligned (exact bounds) when turned by a multiple of 90°.
struct CarveBox {
    Vector3 center{0}, half{0};
    float yaw = 0;
    bool aligned = false;
    void Bounds(float cell, float* bmin, float* bmax) const {
        // The cache bounds a turned box by a circle of 1.41 times its larger half; a cell of margin
        // on top only makes batches smaller than they need be, never too big.
        const Vector3 h =
            aligned ? half
                    : Vector3(1.42f * std::max(half.x, half.z), half.y, 1.42f * std::max(half.x, half.z));
        for (int k = 0; k < 3; ++k) {
            bmin[k] = center[k] - h[k] - (k == 1 ? 0 : cell);
            bmax[k] = center[k] + h[k] + (k == 1 ? 0 : cell);
        }
    }
};

/// The obstacle's box turned `yaw` radians about Y around `center`, as pieces that each touch no
/// more tile layers than the tile cache remembers per obstacle.
std::vector<CarveBox> SplitForCache(const dtTileCache& cache, Vector3 center, Vector3 half, float yaw) {
    const float quarter = yaw / (90 * kDeg2Rad);
    const bool aligned = std::abs(quarter - std::round(quarter)) < 1e-4f;
    const bool swap = aligned && (int(std::lround(quarter)) % 2 != 0);
    const float cell = cache.getParams()->cs;
    int nx = 1, nz = 1;
    std::vector<CarveBox> pieces;
    for (;;) {
        pieces.clear();
        bool fits = true;
        const Vector3 ph(half.x / nx, half.y, half.z / nz);
        const float c = std::cos(yaw), s = std::sin(yaw);
        for (int ix = 0; ix < nx; ++ix)
            for (int iz = 0; iz < nz; ++iz) {
                // Local offset of the piece, turned like Transform does (local +z to (sin, cos)).
                const float lx = -half.x + ph.x * (2 * ix + 1), lz = -half.z + ph.z * (2 * iz + 1);
                CarveBox b;
                b.center = center + Vector3(lx * c + lz * s, 0, -lx * s + lz * c);
                b.half = swap ? Vector3(ph.z, ph.y, ph.x) : ph;
                b.yaw = yaw;
                b.aligned = aligned;
                float bmin[3], bmax[3];
                b.Bounds(cell, bmin, bmax);
                dtCompressedTileRef tiles[kTouchQuery];
                int n = 0;
                cache.queryTiles(bmin, bmax, tiles, &n, kTouchQuery);
                fits = fits && n <= DT_MAX_TOUCHED_TILES;
                pieces.push_back(b);
            }
        if (fits || nx * nz * 2 > kMaxPieces || std::max(ph.x, ph.z) < cell) return pieces;
        (ph.x >= ph.z ? nx : nz) *= 2;
    }
}

/// Feeds requests to the tile cache in batches that its queues hold whole.
class CacheBatch {
public:
    CacheBatch(dtTileCache& cache, dtNavMesh& mesh) : cache_(cache), mesh_(mesh) {}
    /// Makes room for one request touching `tiles` (applying what is queued first when needed).
    void Reserve(const dtCompressedTileRef* tiles, int n) {
        int added = 0;
        for (int i = 0; i < n; ++i)
            added += std::find(tiles_.begin(), tiles_.end(), tiles[i]) == tiles_.end();
        if (requests_ + 1 > kCacheRequests || int(tiles_.size()) + added > kCacheUpdates) Flush();
        for (int i = 0; i < n; ++i)
            if (std::find(tiles_.begin(), tiles_.end(), tiles[i]) == tiles_.end()) tiles_.push_back(tiles[i]);
        ++requests_;
    }
    /// Rebuilds every tile the queued requests touch; false (logged) when the cache did not finish.
    bool Flush() {
        if (requests_ == 0) return true;
        bool upToDate = false;
        // One tile per update, plus the pass that takes the requests.
        for (int i = 0; i < kCacheUpdates + 2 && !upToDate; ++i)
            if (dtStatus st = cache_.update(0, &mesh_, &upToDate); dtStatusFailed(st)) {
                Log::Error("Navigation: a carved tile could not be rebuilt (" + NavStatusText(st) +
                           "); paths near obstacles may be wrong.");
                break;
            }
        if (!upToDate)
            Log::Error(
                "Navigation: obstacle changes were not all applied; paths near obstacles may be wrong.");
        requests_ = 0;
        tiles_.clear();
        return upToDate;
    }

private:
    dtTileCache& cache_;
    dtNavMesh& mesh_;
    std::vector<dtCompressedTileRef> tiles_;
    int requests_ = 0;
};

/// Queues the removal of every box in `refs` (the pieces one obstacle is carved as) and clears it.
void Uncarve(dtTileCache& cache, CacheBatch& batch, std::vector<unsigned int>& refs) {
    for (unsigned int ref : refs) {
        const dtTileCacheObstacle* ob = cache.getObstacleByRef(ref);
        if (!ob) continue;
        batch.Reserve(ob->touched, ob->ntouched);
        if (dtStatus st = cache.removeObstacle(ref); dtStatusFailed(st))
            Log::Error("Navigation: a carved obstacle could not be removed (" + NavStatusText(st) +
                       "); the mesh keeps its hole.");
    }
    refs.clear();
}
} // namespace

void NavMeshSystem::AddObstacle(NavMeshObstacle& o) {
    if (o.system_ == this) return;
    obstacles_.push_back(&o);
    o.system_ = this;
    o.refs_.clear();
}

void NavMeshSystem::RemoveObstacle(NavMeshObstacle& o) {
    if (!o.refs_.empty() && cache_) {
        CacheBatch batch(*cache_, *mesh_);
        Uncarve(*cache_, batch, o.refs_);
        batch.Flush();
        ++meshVersion_;
    }
    o.refs_.clear();
    std::erase(obstacles_, &o);
    o.system_ = nullptr;
}

void NavMeshSystem::UpdateObstacles() {
    if (!cache_) return;
    bool changed = false;
    CacheBatch batch(*cache_, *mesh_);
    for (NavMeshObstacle* o : obstacles_) {
        const bool want = o->carving && o->isActiveAndEnabled();
        const Transform& t = o->transform();
        const Vector3 c = t.TransformPoint(o->center);
        const Vector3 h = glm::abs(o->size * t.lossyScale()) * 0.5f;
        const float yaw = YawRadians(t);
        const bool carved = !o->refs_.empty();
        if (carved && (!want || Distance(c, o->carvedCenter_) > 1e-3f ||
                       Distance(h, o->carvedHalf_) > 1e-3f || std::abs(yaw - o->carvedYaw_) > 1e-3f)) {
            Uncarve(*cache_, batch, o->refs_);
            changed = true;
        }
        if (!want || !o->refs_.empty()) continue;
        o->carvedCenter_ = c;
        o->carvedHalf_ = h;
        o->carvedYaw_ = yaw;
        changed = true;
        dtStatus failedStatus = 0;
        for (const CarveBox& b : SplitForCache(*cache_, c, h, yaw)) {
            float bmin[3], bmax[3];
            b.Bounds(cache_->getParams()->cs, bmin, bmax);
            dtCompressedTileRef tiles[kTouchQuery];
            int n = 0;
            cache_->queryTiles(bmin, bmax, tiles, &n, kTouchQuery);
            batch.Reserve(tiles, std::min(n, DT_MAX_TOUCHED_TILES));
            dtObstacleRef ref = 0;
            dtStatus st;
            if (b.aligned) {
                const Vector3 lo = b.center - b.half, hi = b.center + b.half;
                st = cache_->addBoxObstacle(&lo.x, &hi.x, &ref);
            } else {
                st = cache_->addBoxObstacle(&b.center.x, &b.half.x, b.yaw, &ref);
            }
            if (dtStatusFailed(st)) {
                failedStatus = st;
                break;
            }
            o->refs_.push_back(ref);
        }
        if (failedStatus && !o->carveFailureLogged_)
            Log::Warning("NavMeshObstacle on \"" + o->gameObject().name + "\" could not be carved whole (" +
                         NavStatusText(failedStatus) +
                         "; out of memory means too many obstacles: raise settings.navmesh.maxObstacles).");
        o->carveFailureLogged_ = failedStatus != 0;
    }
    if (!changed) return;
    batch.Flush();
    ++meshVersion_;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavMeshSystem::SamplePosition(const Vector3& p, float maxDistance, Vector3& out) const {
    if (!query_ || !(maxDistance > 0)) return false;
    const float pos[3] = {p.x, p.y, p.z};
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(pos, half, filter_.get(), &ref, nearest)) || !ref)
        return false;
    out = Vector3(nearest[0], nearest[1], nearest[2]);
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
    if (!ra || !rb) return false;
    dtPolyRef path[AgentState::kMaxPath];
    int n = 0;
    query_->findPath(ra, rb, pa, pb, filter_.get(), path, &n, AgentState::kMaxPath);
    if (n == 0 || path[n - 1] != rb) return false;
    float straight[AgentState::kMaxPath * 3];
    int ns = 0;
    query_->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, AgentState::kMaxPath);
    for (int i = 0; i < ns; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return ns > 0;
}

// ---------------------------------------------------------------------------------------------
// Agents

void NavMeshSystem::AddAgent(NavMeshAgent& a) {
    if (a.system_ == this) return;
    agents_.push_back(&a);
    a.system_ = this;
}

void NavMeshSystem::RemoveAgent(NavMeshAgent& a) {
    std::erase(agents_, &a);
    a.system_ = nullptr;
}

void NavMeshSystem::AfterUpdate(float dt) {
    UpdateObstacles();
    if (!query_) return;
    std::vector<Ref<NavMeshAgent>> list(agents_.begin(), agents_.end());
    for (auto& r : list)
        if (NavMeshAgent* a = r.get())
            if (a->isActiveAndEnabled()) MoveAgent(*a, dt);
}

namespace {
bool Plan(NavMeshSystem& sys, AgentState& st) {
    st.hasPath = false;
    st.cornerCount = 0;
    st.sinceReplan = 0;
    const float d[3] = {st.destination.x, st.destination.y, st.destination.z};
    dtPolyRef endRef = 0;
    float endPos[3];
    sys.query()->findNearestPoly(d, kDestHalf, sys.filter(), &endRef, endPos);
    if (!endRef) return false;
    dtPolyRef path[AgentState::kMaxPath];
    int n = 0;
    sys.query()->findPath(st.corridor.getFirstPoly(), endRef, st.corridor.getPos(), endPos, sys.filter(),
                          path, &n, AgentState::kMaxPath);
    if (n == 0) return false;
    float target[3] = {endPos[0], endPos[1], endPos[2]};
    st.pathComplete = path[n - 1] == endRef;
    if (!st.pathComplete) sys.query()->closestPointOnPoly(path[n - 1], endPos, target, nullptr);
    st.corridor.setCorridor(target, path, n);
    st.plannedTarget = Vector3(target[0], target[1], target[2]);
    st.hasPath = true;
    return true;
}

void FindCorners(NavMeshSystem& sys, AgentState& st) {
    st.cornerCount = 0;
    if (!st.hasPath) return;
    float verts[AgentState::kMaxCorners * 3];
    unsigned char flags[AgentState::kMaxCorners];
    dtPolyRef polys[AgentState::kMaxCorners];
    st.cornerCount =
        st.corridor.findCorners(verts, flags, polys, AgentState::kMaxCorners, sys.query(), sys.filter());
    for (int i = 0; i < st.cornerCount; ++i)
        st.corners[i] = Vector3(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    st.cornersReachEnd = st.cornerCount == 0 || (flags[st.cornerCount - 1] & DT_STRAIGHTPATH_END);
}

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }
} // namespace

NavMeshSystem::PlanResult NavMeshSystem::PlanNow(NavMeshAgent& a) {
    AgentState& st = *a.s_;
    if (!query_ || !st.placed || st.meshVersion != meshVersion_ || !st.hasDestination)
        return PlanResult::Deferred;
    const Vector3 tp = a.transform().position();
    if (!std::isnan(st.lastWritten.x) && Distance(tp, st.lastWritten) > 1e-3f)
        return PlanResult::Deferred; // moved by a script: placed again on its next move
    if (!Plan(*this, st)) return PlanResult::NoPath;
    FindCorners(*this, st);
    return PlanResult::Planned;
}

float NavMeshSystem::PathLength(const NavMeshAgent& a) const {
    const AgentState& st = *a.s_;
    const float* pos = st.corridor.getPos();
    Vector3 at(pos[0], pos[1], pos[2]);
    float d = 0;
    if (st.cornersReachEnd || !query_) {
        for (int i = 0; i < st.cornerCount; ++i) {
            d += Distance(at, st.corners[i]);
            at = st.corners[i];
        }
        return st.cornerCount == 0 ? Distance(at, st.plannedTarget) : d;
    }
    // More corners than an agent looks ahead: walk the whole corridor.
    float straight[AgentState::kMaxPath * 3];
    int n = 0;
    query_->findStraightPath(pos, st.corridor.getTarget(), st.corridor.getPath(), st.corridor.getPathCount(),
                             straight, nullptr, nullptr, &n, AgentState::kMaxPath);
    for (int i = 0; i < n; ++i) {
        const Vector3 c(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
        d += Distance(at, c);
        at = c;
    }
    return d;
}

void NavMeshSystem::MoveAgent(NavMeshAgent& a, float dt) {
    AgentState& st = *a.s_;
    Transform& t = a.transform();
    const Vector3 tp = t.position();
    const bool external = st.placed && !std::isnan(st.lastWritten.x) && Distance(tp, st.lastWritten) > 1e-3f;
    if (!st.placed || st.meshVersion != meshVersion_ || external) {
        const Vector3 at = external || !st.placed ? tp - Vector3(0, a.baseOffset, 0) : a.nextPosition();
        const float p[3] = {at.x, at.y, at.z};
        dtPolyRef ref = 0;
        float nearest[3];
        query_->findNearestPoly(p, kPlaceHalf, filter_.get(), &ref, nearest);
        if (!ref) {
            st.placed = false;
            st.velocity = Vector3(0);
            return;
        }
        st.corridor.reset(ref, nearest);
        st.placed = true;
        st.meshVersion = meshVersion_;
        st.hasPath = false;
        if (external) st.steer = Vector3(0);
    }
    if (dt <= 0) return;
    st.sinceReplan += dt;
    if (st.hasDestination && (!st.hasPath || (!st.pathComplete && st.sinceReplan > 1.0f))) Plan(*this, st);

    const Vector3 pos = a.nextPosition();
    Vector3 step(0);
    Vector3 via(NAN); // a corner walked to first, when the step rounds it
    bool arrived = false;
    FindCorners(*this, st);
    if (st.overrideVelocity) {
        step = st.forcedVelocity * dt;
        st.steer = st.forcedVelocity;
        st.overrideVelocity = false;
    } else if (a.isStopped_) {
        st.steer = Vector3(0);
    } else {
        const float speed = std::max(0.0f, a.speed);
        float remaining = 0;
        Vector3 dir(0);
        if (st.hasPath) {
            Vector3 at = pos;
            for (int i = 0; i < st.cornerCount; ++i) {
                remaining += glm::length(Flat(st.corners[i] - at));
                at = st.corners[i];
            }
            if (st.cornerCount > 0) dir = SafeNormalize(Flat(st.corners[0] - pos));
        }
        const bool lastLeg = st.cornerCount <= 1;
        arrived = !st.hasPath || (lastLeg && remaining <= std::max(a.stoppingDistance, 0.01f));
        float want = arrived ? 0.0f : speed;
        if (!arrived && a.autoBraking && lastLeg && a.acceleration > 0)
            want = std::min(
                want, std::sqrt(2.0f * a.acceleration * std::max(0.0f, remaining - a.stoppingDistance)));
        const Vector3 desired = dir * want;
        Vector3 dv = desired - st.steer;
        const float maxDv = a.acceleration > 0 ? a.acceleration * dt : INFINITY;
        if (glm::length(dv) > maxDv) dv *= maxDv / glm::length(dv);
        st.steer += dv;
        if (glm::length(st.steer) > speed) st.steer *= speed / std::max(glm::length(st.steer), 1e-6f);
        if (arrived && st.hasPath) st.steer = Vector3(0); // stands at the goal
        step = st.steer * dt;
        const float len = glm::length(step);
        if (st.hasPath && st.cornerCount > 0 && len > 0) {
            const float d0 = glm::length(Flat(st.corners[0] - pos));
            if (lastLeg && len > remaining - a.stoppingDistance) {
                step = dir * std::max(0.0f, remaining - a.stoppingDistance);
            } else if (!lastLeg && len > d0) {
                // Round the corner instead of running past it into the wall. The corner is walked
                // to first: a straight cut from short of it can clip the wall's end and stick there.
                const Vector3 next = SafeNormalize(Flat(st.corners[1] - st.corners[0]));
                via = st.corners[0];
                step = Flat(st.corners[0] - pos) + next * (len - d0);
            }
        }
    }
    Vector3 now = pos;
    if (glm::dot(step, step) > 0) {
        auto walkTo = [&](const Vector3& target) {
            const float p[3] = {target.x, target.y, target.z};
            st.corridor.movePosition(p, query_, filter_.get());
        };
        if (!std::isnan(via.x)) walkTo(via);
        walkTo(pos + step);
        now = a.nextPosition();
    }
    st.velocity = (now - pos) / dt;
    const Vector3 world = now + Vector3(0, a.baseOffset, 0);
    if (!(world == tp)) t.SetPosition(world);
    st.lastWritten = world;

    if (a.updateRotation) {
        const Vector3 v = Flat(st.velocity);
        if (glm::length(v) > 0.1f) {
            const float target = std::atan2(v.x, v.z) * kRad2Deg;
            const float yaw = t.eulerAngles().y;
            const float delta = DeltaAngle(yaw, target);
            const float turn = std::max(0.0f, a.angularSpeed) * dt;
            const float next = yaw + Clamp(delta, -turn, turn);
            t.SetRotation(Euler(0, next, 0));
        }
    }
}

} // namespace engine
