#pragma once
// Turns the map's wall tiles into few boxes and its visible wall sides into few strips.
#include "src/levels/TileMap.h"

#include <vector>

/// Greedy merge: each wall tile lands in exactly one rectangle; rows are grown sideways first,
/// then upwards while the whole row below matches. Used for colliders.
std::vector<TileRect> MergeWalls(const TileMap& map);

/// One visible side of a straight run of wall tiles.
struct WallStrip {
    /// Outward normal: (1, 0), (-1, 0), (0, 1) or (0, -1) in (x, z).
    int nx = 0, nz = 0;
    /// The wall tiles of the run (a line of tiles along the side).
    TileCoord first, last;
    /// Kind of the open tiles the side faces (Hall, Room ...).
    TileKind faces = TileKind::Hall;
    /// Grid character of the faced tiles (tells a classroom from the cafeteria).
    char facesChar = '.';
    int length() const { return 1 + std::abs(last.i - first.i) + std::abs(last.j - first.j); }
};

/// Sides of wall tiles that look onto open tiles, merged into straight runs of the same faced
/// character. Sides facing a classroom door tile are left out (the door frame covers them).
std::vector<WallStrip> VisibleWallStrips(const TileMap& map);
