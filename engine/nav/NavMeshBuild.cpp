// Building the mesh: the input is hashed with the settings, and the cache file of that hash is
// read when it is whole; otherwise Recast bakes the tile layers (NavBake) and they are written
// back. Assemble hands the layers to the tile cache and either adds the cached nav mesh tiles or
// builds each tile from its layers, naming the step Detour refused when one fails. The finished
// tiles are copied out for the cache before any obstacle is carved into them.
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavStatus.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace engine {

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

} // namespace engine
