/*
 * Turns static geometry into navigation data and keeps the result in a cache file. BakeNavTiles
 * voxelises the triangles tile by tile with Recast and stores compressed tile cache layers,
 * together with the parameters for the tile cache and the nav mesh. It leaves the finished nav
 * mesh tiles empty; the cache functions store and load them beside the layers. NavInputHash
 * condenses geometry and settings into a key, and ReadNavCache turns down a file with a different
 * one. The two validators check one layer or tile against the parameters in a result; ReadNavCache
 * does not call them, so that is up to its caller.
 */
#include "engine/nav/NavBake.h"

#include "engine/nav/NavLayerCompressor.h"
#include "engine/nav/NavStatus.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace engine {

namespace {
constexpr uint32_t kCacheMagic = 0x56415631; // "VAV1"
// Also hashed into NavInputHash, so raising it changes the key as well as the file header.
constexpr uint32_t kCacheVersion = 4;        // 4: layers run-length coded
// Shared by the bake, the tile budget and both validators. Raising it enlarges maxTiles, which can
// leave fewer bits for polygons per tile.
constexpr int kMaxLayersPerTile = 8;

// Takes the running hash and returns the new one, so calls can be chained; their order matters.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
constexpr uint64_t kFnvSeed = 1469598103934665603ull;

// File checksum eight bytes at a time: the byte-wise hash alone took several ms on a 4 MB cache.
uint64_t Checksum(const unsigned char* p, size_t n) {
    // Mixing in the length separates inputs that differ only in how long they are.
    uint64_t h = kFnvSeed ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // memcpy, because p + i need not be aligned for a 64-bit read.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        // Multiplying carries changes only towards the high bits; the shift brings them back down.
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes: for n = 20 the loop takes 16 and this takes 4.
    return Fnv(h, p + i, n - i);
}

// Rounds up to a multiple of four, as Detour pads the blocks in its data: 5 becomes 8, 8 stays 8.
constexpr size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// Recast objects must go back through their own free functions. With unique_ptr this also happens
// on each early return in the bake.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};
} // namespace

// Adds the triangle with its own three vertices, wound so that its normal points to the side of
// `outward`.
void NavGeometry::AddTriangle(const float* a, const float* b, const float* c, const float* outward) {
    float e0[3], e1[3], n[3];
    dtVsub(e0, b, a);
    dtVsub(e1, c, a);
    dtVcross(n, e0, e1);
    // The squared length of the cross product is (twice the area) squared. Near zero the normal
    // has no usable direction, so the sliver is dropped.
    if (dtVdot(n, n) < 1e-12f) return;
    const int base = int(verts.size() / 3);
    for (const float* v : {a, b, c}) verts.insert(verts.end(), {v[0], v[1], v[2]});
    // Recast judges the slope by the normal's y, so a floor wound the wrong way would not be
    // walkable. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the normal is (0,-1,0); with outward
    // (0,1,0) the dot product is -1 and the last two indices are swapped.
    if (dtVdot(n, outward) >= 0)
        tris.insert(tris.end(), {base, base + 1, base + 2});
    else
        tris.insert(tris.end(), {base, base + 2, base + 1});
}

void NavMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                             unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        polyAreas[i] = 0;
        // Must not be zero: Detour's default query filter accepts only polygons that have at least
        // one of its included flags.
        polyFlags[i] = 1;
    }
}

// Hashes raw bytes, so the same triangles in another order give another key. That costs a needless
// bake but never a wrong match.
uint64_t NavInputHash(const NavGeometry& geo, const NavMeshSettings& s) {
    uint64_t h = Fnv(kFnvSeed, &kCacheVersion, sizeof kCacheVersion);
    // Copied into a plain float array, so no padding bytes get into the hash.
    const float fs[] = {s.agentRadius, s.agentHeight, s.stepHeight, s.maxSlope,
                        s.cellSize,    s.cellHeight,  s.tileSize};
    h = Fnv(h, fs, sizeof fs);
    // Part of the key because it ends up in the stored tile cache parameters.
    h = Fnv(h, &s.maxObstacles, sizeof s.maxObstacles);
    h = Fnv(h, geo.verts.data(), geo.verts.size() * sizeof(float));
    h = Fnv(h, geo.tris.data(), geo.tris.size() * sizeof(int));
    return h;
}

// On failure `error` says why and `out` may be partly filled, so use it only after true.
bool BakeNavTiles(const NavGeometry& geo, const NavMeshSettings& s, NavBakeResult& out, std::string& error) {
    out = NavBakeResult{};
    if (geo.empty()) {
        error = "no static solid colliders to walk on";
        return false;
    }
    const int nverts = int(geo.verts.size() / 3);
    const int ntris = int(geo.tris.size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(geo.verts.data(), nverts, bmin, bmax);
    bmax[1] += s.agentHeight; // room above the highest floor

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and the step rounds down, so the grid never lets the agent do
    // more than the settings allow. With ch = 0.2 and cs = 0.3, a height of 1.9 gives 10 cells, a
    // step of 0.5 gives 2 and a radius of 0.5 gives 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The upper limit keeps layer sizes and cell coordinates within the unsigned chars of the
    // layer header. A tile size of 100 with cs = 0.3 would be 333 cells and becomes 250.
    cfg.tileSize = std::clamp(int(std::lround(s.tileSize / cfg.cs)), 16, 250);
    // Each tile is built with a margin of its neighbours' ground. Without it, erosion by the agent
    // radius would treat every tile seam as an edge.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    const int ts = cfg.tileSize;
    // Rounded up, so a partial tile at the far side counts: 100 cells in tiles of 48 make 3.
    out.tilesX = (gw + ts - 1) / ts;
    out.tilesZ = (gh + ts - 1) / ts;

    dtTileCacheParams& tc = out.cache;
    rcVcopy(tc.orig, bmin);
    tc.cs = cfg.cs;
    tc.ch = cfg.ch;
    tc.width = ts;
    tc.height = ts;
    // World units here, unlike the cell counts in cfg.
    tc.walkableHeight = s.agentHeight;
    tc.walkableRadius = s.agentRadius;
    tc.walkableClimb = s.stepHeight;
    tc.maxSimplificationError = cfg.maxSimplificationError;
    tc.maxTiles = out.tilesX * out.tilesZ * kMaxLayersPerTile;
    tc.maxObstacles = std::max(1, s.maxObstacles);

    // Detour's 32-bit polygon references share their bits between salt, tile and polygon. Here
    // tile and polygon get 22 together, which leaves 10 for the salt. A 10x10 grid asks for 800
    // tiles, rounded up to 1024: 10 bits for tiles and 12 for polygons, so 4096 per tile.
    const int tileBits = std::min(int(dtIlog2(dtNextPow2(unsigned(tc.maxTiles)))), 14);
    dtNavMeshParams& nm = out.mesh;
    rcVcopy(nm.orig, bmin);
    nm.tileWidth = ts * cfg.cs;
    nm.tileHeight = ts * cfg.cs;
    nm.maxTiles = 1 << tileBits;
    nm.maxPolys = 1 << (22 - tileBits);

    // Triangle bounds, to give each tile only what touches it.
    std::vector<float> triBox(size_t(ntris) * 4);
    for (int t = 0; t < ntris; ++t) {
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const float* v = &geo.verts[size_t(geo.tris[size_t(t) * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        // Order: min x, min z, max x, max z. Height is left out because a tile spans the full
        // height of the scene.
        triBox[size_t(t) * 4 + 0] = lo[0];
        triBox[size_t(t) * 4 + 1] = lo[1];
        triBox[size_t(t) * 4 + 2] = hi[0];
        triBox[size_t(t) * 4 + 3] = hi[1];
    }

    rcContext ctx(false);
    NavLayerCompressor comp;
    std::vector<int> tileTris;
    std::vector<unsigned char> areas;
    for (int ty = 0; ty < out.tilesZ; ++ty) {
        for (int tx = 0; tx < out.tilesX; ++tx) {
            rcConfig tcfg = cfg;
            // Widened by the border on all four sides. With ts = 48, border 5 and cs = 0.3, tile 1
            // runs from 12.9 to 30.3 past the origin, which is exactly its 58 cells.
            tcfg.bmin[0] = cfg.bmin[0] + float(tx * ts - cfg.borderSize) * cfg.cs;
            tcfg.bmin[2] = cfg.bmin[2] + float(ty * ts - cfg.borderSize) * cfg.cs;
            tcfg.bmax[0] = cfg.bmin[0] + float((tx + 1) * ts + cfg.borderSize) * cfg.cs;
            tcfg.bmax[2] = cfg.bmin[2] + float((ty + 1) * ts + cfg.borderSize) * cfg.cs;

            tileTris.clear();
            for (int t = 0; t < ntris; ++t) {
                const float* b = &triBox[size_t(t) * 4];
                // Triangles that only touch the box are kept, and one that crosses a border goes
                // to several tiles.
                if (b[2] < tcfg.bmin[0] || b[0] > tcfg.bmax[0] || b[3] < tcfg.bmin[2] || b[1] > tcfg.bmax[2])
                    continue;
                // The indices still point into the full vertex array, so the Recast calls below
                // get all of geo.verts.
                tileTris.insert(tileTris.end(), {geo.tris[size_t(t) * 3], geo.tris[size_t(t) * 3 + 1],
                                                 geo.tris[size_t(t) * 3 + 2]});
            }
            // A gap in the scene, not an error; the tile simply has no layers.
            if (tileTris.empty()) continue;
            const int nt = int(tileTris.size() / 3);

            std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
            if (!solid || !rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                               tcfg.cs, tcfg.ch)) {
                error = "Recast could not make a heightfield";
                return false;
            }
            // Zero means not walkable. The marking below only sets triangles that are flat enough,
            // so the values of the previous tile must be cleared first.
            areas.assign(size_t(nt), 0);
            rcMarkWalkableTriangles(&ctx, tcfg.walkableSlopeAngle, geo.verts.data(), nverts, tileTris.data(),
                                    nt, areas.data());
            if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, tileTris.data(), areas.data(), nt,
                                      *solid, tcfg.walkableClimb)) {
                error = "Recast could not rasterise the triangles";
                return false;
            }
            // The order matters: the first filter makes low obstacles such as kerbs walkable, and
            // the next two take away ledges and places without headroom. They run before the
            // compact heightfield is built, because that takes over walkable spans only.
            rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);

            std::unique_ptr<rcCompactHeightfield, HeightfieldDeleter> chf(rcAllocCompactHeightfield());
            if (!chf ||
                !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *chf) ||
                !rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf)) {
                error = "Recast could not build the walkable area";
                return false;
            }
            std::unique_ptr<rcHeightfieldLayerSet, HeightfieldDeleter> lset(rcAllocHeightfieldLayerSet());
            // Splits floors above one another, such as a bridge and the road below, into flat
            // layers, and cuts the border off again.
            if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset)) {
                error = "Recast could not split the tile into layers";
                return false;
            }
            // Layers past the limit are dropped, since maxTiles reserves room for only that many
            // per tile.
            for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                header.width = (unsigned char)layer.width;
                header.height = (unsigned char)layer.height;
                header.minx = (unsigned char)layer.minx;
                header.maxx = (unsigned char)layer.maxx;
                header.miny = (unsigned char)layer.miny;
                header.maxy = (unsigned char)layer.maxy;
                header.hmin = (unsigned short)layer.hmin;
                header.hmax = (unsigned short)layer.hmax;
                unsigned char* data = nullptr;
                int size = 0;
                const dtStatus st = dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas,
                                                          layer.cons, &data, &size);
                if (dtStatusFailed(st)) {
                    error = "Detour could not store a tile layer (" + NavStatusText(st) + ")";
                    return false;
                }
                // Detour allocated the buffer, so the bytes are copied and the original goes back
                // through dtFree.
                out.layers.emplace_back(data, data + size);
                dtFree(data);
            }
        }
    }
    // Geometry was there, but slope, headroom or erosion left no walkable cell in any tile.
    if (out.layers.empty()) {
        error = "nothing in the scene is walkable for the agent size";
        return false;
    }
    return true;
}

// Checks one compressed layer against the grid in `r`: header, tile position, cell range and
// decoded size.
bool NavLayerDataValid(const NavBakeResult& r, const unsigned char* data, size_t size) {
    const size_t headerSize = Align4(sizeof(dtTileCacheLayerHeader));
    if (!data || size < headerSize) return false;
    dtTileCacheLayerHeader h;
    // Copied out, because the bytes need not be aligned for the header type.
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION) return false;
    if (h.tx < 0 || h.tx >= r.tilesX || h.ty < 0 || h.ty >= r.tilesZ || h.tlayer < 0 ||
        h.tlayer >= kMaxLayersPerTile)
        return false;
    if (h.width != r.cache.width || h.height != r.cache.height || h.minx > h.maxx || h.maxx >= h.width ||
        h.miny > h.maxy || h.maxy >= h.height)
        return false;
    // Heights, areas and connections, one byte each per cell, run-length coded.
    return NavLayerDecodedSize(data + headerSize, size - headerSize) == long(h.width) * h.height * 3;
}

// Detour uses a tile's data in place, following counts and indices stored inside it, so each of
// those checked here must stay within its block.
bool NavTileDataValid(const NavBakeResult& r, const unsigned char* data, size_t size) {
    const size_t headerSize = Align4(sizeof(dtMeshHeader));
    if (!data || size < headerSize) return false;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    if (h.x < 0 || h.x >= r.tilesX || h.y < 0 || h.y >= r.tilesZ || h.layer < 0 ||
        h.layer >= kMaxLayersPerTile)
        return false;
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // The cap also keeps the size sums below far from overflowing.
    for (int c : counts)
        if (c < 0 || c > (1 << 20)) return false;
    if (h.polyCount > r.mesh.maxPolys || h.detailMeshCount > h.polyCount || h.offMeshConCount != 0)
        return false;
    // The blocks follow in the order Detour lays them out, each padded to four bytes. A wrong
    // order or size would shift everything after it.
    const size_t vertsAt = headerSize;
    const size_t polysAt = vertsAt + Align4(sizeof(float) * 3 * size_t(h.vertCount));
    const size_t linksAt = polysAt + Align4(sizeof(dtPoly) * size_t(h.polyCount));
    const size_t detailAt = linksAt + Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
    const size_t dvertsAt = detailAt + Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
    const size_t dtrisAt = dvertsAt + Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
    const size_t bvAt = dtrisAt + Align4(4 * size_t(h.detailTriCount));
    const size_t end = bvAt + Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
    if (end != size) return false;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, data + polysAt + sizeof(dtPoly) * size_t(i), sizeof p);
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return false;
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return false;
            const unsigned short n = p.neis[k];
            // Inside a tile, 0 means no neighbour and other values are the polygon index plus one,
            // so n may equal polyCount. Values with DT_EXT_LINK mark a tile border and are no
            // index.
            if (!(n & DT_EXT_LINK) && n > h.polyCount) return false;
        }
    }
    for (int i = 0; i < h.detailMeshCount; ++i) {
        dtPolyDetail d;
        std::memcpy(&d, data + detailAt + sizeof(dtPolyDetail) * size_t(i), sizeof d);
        // Widened to size_t before adding, so a huge base cannot wrap round and pass.
        if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) ||
            size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
            return false;
        // Detail mesh i belongs to polygon i; detailMeshCount was checked against polyCount above.
        dtPoly p;
        std::memcpy(&p, data + polysAt + sizeof(dtPoly) * size_t(i), sizeof p);
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (data[dtrisAt + (size_t(d.triBase) + t) * 4 + size_t(k)] >= p.vertCount + d.vertCount)
                    return false;
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, data + bvAt + sizeof(dtBVNode) * size_t(i), sizeof n);
        // A leaf holds a polygon index; a negative value says how many nodes to skip, which cannot
        // exceed the node count.
        if (n.i >= h.polyCount || n.i < -h.bvNodeCount) return false;
    }
    return true;
}

// File: magic, version, hash, parameters, tile counts, layer count, (size, bytes) per layer, nav
// mesh tile count, (size, bytes) per tile, checksum.
bool WriteNavCache(const std::string& path, uint64_t hash, const NavBakeResult& r, std::string& error) {
    // Built in memory first, so that the checksum can cover everything before it.
    std::vector<unsigned char> buf;
    auto put = [&](const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        buf.insert(buf.end(), c, c + n);
    };
    put(&kCacheMagic, 4);
    put(&kCacheVersion, 4);
    put(&hash, 8);
    // Raw struct bytes: a change to the layout of these types needs a new kCacheVersion.
    put(&r.cache, sizeof r.cache);
    put(&r.mesh, sizeof r.mesh);
    put(&r.tilesX, 4);
    put(&r.tilesZ, 4);
    const uint32_t n = uint32_t(r.layers.size());
    put(&n, 4);
    for (const auto& l : r.layers) {
        const uint32_t sz = uint32_t(l.size());
        put(&sz, 4);
        put(l.data(), l.size());
    }
    const uint32_t nt = uint32_t(r.tiles.size());
    put(&nt, 4);
    for (const auto& t : r.tiles) {
        const uint32_t sz = uint32_t(t.size());
        put(&sz, 4);
        put(t.data(), t.size());
    }
    const uint64_t sum = Checksum(buf.data(), buf.size());
    put(&sum, 8);

    std::error_code ec;
    // An error here is not reported by itself; opening the file below then fails and says so.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = "cannot write " + tmp;
            return false;
        }
        f.write(reinterpret_cast<const char*>(buf.data()), std::streamsize(buf.size()));
        f.flush();
        // Closed before the test, because a write error may show only when buffered data goes out,
        // and before the rename below.
        f.close();
        if (!f) {
            // A half-written cache on a full disk would only take the space the settings need.
            error = "writing " + tmp + " failed";
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // Writing beside the target and renaming keeps a half-written file from ever standing under
    // the real name.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // The message has to be built before the remove, which overwrites ec.
        error = "cannot rename " + tmp + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Missing leaves `out` and `error` alone. A Damaged result can leave `out` partly filled.
NavCacheStatus ReadNavCache(const std::string& path, uint64_t hash, NavBakeResult& out, std::string& error) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return NavCacheStatus::Missing;
    const std::streamoff length = f.tellg();
    // tellg gives -1 on failure; the upper limit is 2 GiB.
    if (length < 0 || length > (std::streamoff(1) << 31)) {
        error = "its size cannot be read";
        return NavCacheStatus::Damaged;
    }
    std::vector<unsigned char> buf(static_cast<size_t>(length));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(buf.data()), std::streamsize(buf.size()))) {
        error = "it cannot be read";
        return NavCacheStatus::Damaged;
    }
    size_t at = 0;
    auto get = [&](void* p, size_t n) {
        if (at + n > buf.size()) return false;
        std::memcpy(p, buf.data() + at, n);
        at += n;
        return true;
    };
    out = NavBakeResult{};
    if (buf.size() < 16) {
        error = "the file is too short";
        return NavCacheStatus::Damaged;
    }
    uint64_t sum = 0;
    std::memcpy(&sum, buf.data() + buf.size() - 8, 8);
    // Tested before any field is read, so damage is found before counts and sizes are believed.
    if (Checksum(buf.data(), buf.size() - 8) != sum) {
        error = "its checksum does not match";
        return NavCacheStatus::Damaged;
    }
    // Without the checksum, `at` must land exactly on the end of the buffer once everything is
    // read.
    buf.resize(buf.size() - 8);
    uint32_t magic = 0, version = 0, n = 0;
    uint64_t h = 0;
    // The reads run from left to right and each moves `at`, so they must stay in the order
    // WriteNavCache uses.
    if (!get(&magic, 4) || !get(&version, 4) || !get(&h, 8) || magic != kCacheMagic ||
        version != kCacheVersion) {
        error = "it is not a navigation cache of this version";
        return NavCacheStatus::Damaged;
    }
    // Stale files share the status of broken ones; only the text tells them apart.
    if (h != hash) {
        error = "it was made from other geometry";
        return NavCacheStatus::Damaged;
    }
    // The count is capped before `blobs` reserves memory for it.
    if (!get(&out.cache, sizeof out.cache) || !get(&out.mesh, sizeof out.mesh) || !get(&out.tilesX, 4) ||
        !get(&out.tilesZ, 4) || !get(&n, 4) || n > 1000000) {
        error = "its header is cut short";
        return NavCacheStatus::Damaged;
    }
    auto blobs = [&](std::vector<std::vector<unsigned char>>& into, uint32_t count) {
        into.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t sz = 0;
            // `get` has already moved past the size, so `at` is the first byte of the blob here.
            if (!get(&sz, 4) || at + sz > buf.size()) return false;
            into.emplace_back(buf.begin() + long(at), buf.begin() + long(at + sz));
            at += sz;
        }
        return true;
    };
    if (!blobs(out.layers, n)) {
        error = "a tile layer is cut short";
        return NavCacheStatus::Damaged;
    }
    uint32_t nt = 0;
    if (!get(&nt, 4) || nt > 1000000 || !blobs(out.tiles, nt)) {
        error = "a nav mesh tile is cut short";
        return NavCacheStatus::Damaged;
    }
    if (at != buf.size()) {
        error = "it has trailing bytes";
        return NavCacheStatus::Damaged;
    }
    return NavCacheStatus::Loaded;
}

} // namespace engine
