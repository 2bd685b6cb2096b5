/*
 * Chooses the wall a room faces, from its table entry or from the first door or arch found beside
 * its tiles, and converts sides to and from their names.
 */
#include "src/levels/RoomFront.h"

bool SideFromName(const std::string& name, Side& out) {
    // Must keep the order of Side, because the matching index is cast straight to it.
    static const char* const kNames[4] = {"north", "east", "south", "west"};
    for (int k = 0; k < 4; ++k)
        if (name == kNames[k]) {
            out = static_cast<Side>(k);
            return true;
        }
    return false;
}

const char* SideName(Side s) {
    static const char* const kNames[4] = {"north", "east", "south", "west"};
    return kNames[static_cast<int>(s) & 3];
}

Side RoomFront(const TileMap& map, const MapRoom& room) {
    Side s = Side::North;
    if (SideFromName(room.front, s)) return s;
    const auto tiles = map.Region(room.tile, TileKind::Room);
    // Doors first: a room is entered there, so the class looks away from it.
    for (TileKind kind : {TileKind::Door, TileKind::Arch})
        for (TileCoord t : tiles)
            for (int k = 0; k < 4; ++k) {
                // A door one step north of a room tile makes the room face south: Opposite turns 0
                // into (0 + 2) % 4 = 2.
                const TileCoord d = SideStep(static_cast<Side>(k));
                if (map.Kind(t.i + d.i, t.j + d.j) == kind) return Opposite(static_cast<Side>(k));
            }
    return Side::North;
}
