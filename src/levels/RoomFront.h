#pragma once
// Which way a room faces. A classroom's front is the wall with the chalkboard, where the teacher's
// desk stands and the pupils look: the room's "front" entry in the side table, else the wall
// opposite its door. The wall builder and the furniture read the same answer.
#include "src/levels/MapTable.h"
#include "src/levels/TileMap.h"

#include <string>

enum class Side { North, East, South, West };

/// Unit step of a side on the grid: north is +j (+z), east +i (+x).
inline TileCoord SideStep(Side s) {
    switch (s) {
    case Side::North:
        return {0, 1};
    case Side::East:
        return {1, 0};
    case Side::South:
        return {0, -1};
    case Side::West:
        return {-1, 0};
    }
    return {0, 1};
}
/// "north", "east", "south", "west" to a side; false for anything else.
bool SideFromName(const std::string& name, Side& out);
const char* SideName(Side s);
inline Side Opposite(Side s) { return static_cast<Side>((static_cast<int>(s) + 2) % 4); }

/// The wall `room` faces: its "front" entry when valid, else the wall opposite its first door (a
/// door, arch or window tile next to it counts, doors first), else north.
Side RoomFront(const TileMap& map, const MapRoom& room);
