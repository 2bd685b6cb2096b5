#pragma once
// The floor under any point of a level: one letter per square tile (see src/common/Surfaces.h),
// written by the level builder, read by the footsteps and the room tone.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectFwd.h"
#include "src/common/Surfaces.h"

#include <string>

class FloorSurfaceMap : public engine::Behaviour {
public:
    /// Side of a tile in world units; tile (i, j) covers x from i * tileSize and z from j * tileSize.
    float tileSize = 10;
    /// Tile of the first letter: the south-west corner of the map.
    int minI = 0;
    int minJ = 0;
    /// Tiles along x and along z.
    int columns = 0;
    int rows = 0;
    /// columns x rows letters, row by row from the south (j = minJ) north, each row west to east.
    std::string cells;

    static void Reflect(engine::TypeBuilder<FloorSurfaceMap>& t);

    /// Logs a map whose letters do not fill its size; such a map answers None everywhere.
    void Awake() override;

    /// The surface at world point (x, z) of `p` (y ignored); None outside the map, on walls and for
    /// a damaged map.
    Surface At(engine::Vector3 p) const;
    /// The surface of tile (i, j); None outside the map.
    Surface AtTile(int i, int j) const;
    /// True when the letters fill the map's size.
    bool valid() const;
};
