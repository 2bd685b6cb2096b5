#pragma once
// Baking the walkable surface with Recast into tile-cache layers, and the on-disk cache of them.
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Bake settings (scene data settings["navmesh"]); lengths in units, angles in degrees.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float stepHeight = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    float tileSize = 10.0f;
    int maxObstacles = 256;
};

/// World-space triangles to bake from.
struct NavGeometry {
    std::vector<float> verts; // x, y, z per vertex
    std::vector<int> tris;    // three vertex numbers per triangle
    /// Adds a triangle, turned so that its normal points along `outward`'s side (up for floors).
    void AddTriangle(const float* a, const float* b, const float* c, const float* outward);
    bool empty() const { return tris.empty(); }
};

/// What a bake makes: the parameters, each tile layer's bytes (as the tile cache stores them) and,
/// once assembled, the finished nav mesh tiles without obstacles (so a cached load skips building).
struct NavBakeResult {
    dtTileCacheParams cache{};
    dtNavMeshParams mesh{};
    int tilesX = 0, tilesZ = 0;
    std::vector<std::vector<unsigned char>> layers;
    std::vector<std::vector<unsigned char>> tiles;
};

/// Rasterises the geometry tile by tile; false with `error` when Recast fails or the input is empty.
bool BakeNavTiles(const NavGeometry& geo, const NavMeshSettings& s, NavBakeResult& out, std::string& error);
/// Hash of the geometry and settings that names a cached bake.
uint64_t NavInputHash(const NavGeometry& geo, const NavMeshSettings& s);

/// True when `data` is a tile-cache layer of the bake's tile grid whose size matches its header.
bool NavLayerDataValid(const NavBakeResult& r, const unsigned char* data, size_t size);
/// True when `data` is a nav mesh tile of the bake's grid whose counts, size and indices agree, so
/// that Detour can add it without reading outside it.
bool NavTileDataValid(const NavBakeResult& r, const unsigned char* data, size_t size);

enum class NavCacheStatus { Loaded, Missing, Damaged };
/// Reads a cached bake for `hash`; Damaged (with `error`) when the file is unreadable or corrupt.
NavCacheStatus ReadNavCache(const std::string& path, uint64_t hash, NavBakeResult& out, std::string& error);
/// Writes a bake atomically (temporary file, then rename); false with `error` on failure.
bool WriteNavCache(const std::string& path, uint64_t hash, const NavBakeResult& r, std::string& error);

/// The area setter the tile cache needs.
struct NavMeshProcess : dtTileCacheMeshProcess {
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

} // namespace engine
