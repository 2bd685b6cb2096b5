/*
 * Turns a world position into one letter of a row-by-row string: At floors x and z to tile
 * indices, and AtTile shifts them by the map's corner and reads the letter. Both test valid()
 * first, so a string that does not match the map's size is not indexed.
 */
#include "src/player/FloorSurfaceMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <cmath>

using namespace engine;

VORTELAK_COMPONENT(FloorSurfaceMap);

void FloorSurfaceMap::Reflect(TypeBuilder<FloorSurfaceMap>& t) {
    VORTELAK_FIELDS(t, tileSize, minI, minJ, columns, rows, cells);
}

bool FloorSurfaceMap::valid() const {
    // The signs are tested before the casts, since a negative count would turn into a huge size_t;
    // multiplying as size_t avoids signed overflow.
    return columns > 0 && rows > 0 && tileSize > 0 &&
           cells.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
}

void FloorSurfaceMap::Awake() {
    if (!valid())
        Log::Error("FloorSurfaceMap '" + gameObject().name + "': " + std::to_string(cells.size()) +
                   " letters for " + std::to_string(columns) + " x " + std::to_string(rows) +
                   " tiles of size " + std::to_string(tileSize) +
                   "; footsteps and room tone fall back to the hall. Rebuild the level.");
}

Surface FloorSurfaceMap::AtTile(int i, int j) const {
    if (!valid()) return Surface::None;
    const int c = i - minI, r = j - minJ;
    if (c < 0 || r < 0 || c >= columns || r >= rows) return Surface::None;
    // With minI -2, minJ 0 and 4 columns, tile (1, 2) is column 3 of row 2, letter 2 * 4 + 3 = 11.
    return Surfaces::FromLetter(cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + c]);
}

Surface FloorSurfaceMap::At(Vector3 p) const {
    if (!valid() || !std::isfinite(p.x) || !std::isfinite(p.z)) return Surface::None;
    // Floored, not truncated: with tile size 10, x = -3 belongs to tile -1, while truncation would
    // put it in tile 0.
    const float fi = std::floor(p.x / tileSize), fj = std::floor(p.z / tileSize);
    // Far points would overflow the int conversion; they are off any map anyway.
    if (std::fabs(fi) > 1e6f || std::fabs(fj) > 1e6f) return Surface::None;
    return AtTile(static_cast<int>(fi), static_cast<int>(fj));
}
