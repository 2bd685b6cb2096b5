#pragma once
// Checks of a school map's shape: which hall tiles lie on a loop.
#include "src/levels/TileMap.h"

#include <vector>

/// Hall tiles (halls and swinging doors) that lie on no loop of the hall network: tiles whose every
/// link to a neighbouring hall tile is a bridge. Empty for a map where every hall is on a loop.
std::vector<TileCoord> HallTilesOffLoops(const TileMap& map);

/// True for tiles that count as hallway: hall floor and swinging doors.
inline bool IsHallTile(const TileMap& map, int i, int j) {
    const TileKind k = map.Kind(i, j);
    return k == TileKind::Hall || k == TileKind::Swing;
}
