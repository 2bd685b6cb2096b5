// Carving obstacles through DetourTileCache. Every frame each obstacle's box is compared with the
// one it was carved as; a change removes the old pieces and adds new ones. A box turned by a
// multiple of 90° is carved axis-aligned, and one that touches more tile layers than the cache
// keeps per obstacle is split in halves until its pieces fit. Requests are fed in batches that
// the cache's fixed queues hold whole, since it drops what overflows them without a word.
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavStatus.h"

#include <DetourNavMesh.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
/// The turn of `t` about Y in radians, from its forward axis.
float YawRadians(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z);
}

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

} // namespace engine
