// The floor map: one letter per tile of the grid saying what the floor is there (src/common/
// Surfaces.h), on an object "Floor Surfaces" (id "floor_surfaces") with a FloorSurfaceMap. Hall,
// arch, swing, exit and yard tiles are hall; a room's tiles take its kind from the side table (room
// floor the table does not name is classroom floor); a door tile is floored like the room behind
// it; walls and windows have none. Runs after Rooms, which tells each door its room.
#include "src/levels/LevelBuilderImpl.h"

#include "src/common/Surfaces.h"

using namespace engine;
using namespace level_detail;

namespace {

Surface OpenSurface(TileKind k) {
    switch (k) {
    case TileKind::Hall:
    case TileKind::Arch:
    case TileKind::Swing:
    case TileKind::Exit:
    case TileKind::Yard:
        return Surface::Hall;
    case TileKind::Room:
    case TileKind::Door:
        return Surface::Classroom;
    case TileKind::Wall:
    case TileKind::Window:
        break;
    }
    return Surface::None;
}

} // namespace

void LevelBuilder::Impl::FloorMap() {
    const int columns = map.columns(), rows = map.rows();
    if (columns <= 0 || rows <= 0) return;
    std::map<TileCoord, Surface> roomFloor;
    for (const MapRoom& r : table.rooms)
        for (TileCoord t : map.Region(r.tile, TileKind::Room)) roomFloor[t] = Surfaces::FromRoomKind(r.kind);
    for (const auto& [door, room] : doorRoom) roomFloor[door] = Surfaces::FromRoomKind(room->kind);

    std::string cells(static_cast<size_t>(columns) * static_cast<size_t>(rows), ' ');
    for (int j = map.minJ(); j <= map.maxJ(); ++j)
        for (int i = map.minI(); i <= map.maxI(); ++i) {
            Surface s = OpenSurface(map.Kind(i, j));
            if (s == Surface::Classroom) {
                const auto it = roomFloor.find({i, j});
                if (it != roomFloor.end()) s = it->second;
            }
            cells[static_cast<size_t>(j - map.minJ()) * static_cast<size_t>(columns) +
                  static_cast<size_t>(i - map.minI())] = Surfaces::Letter(s);
        }

    GameObject* go = Make("Floor Surfaces", root, {0, 0, 0}, 0, false, "floor_surfaces");
    ByName(go, "FloorSurfaceMap",
           {{"tileSize", kT},
            {"minI", map.minI()},
            {"minJ", map.minJ()},
            {"columns", columns},
            {"rows", rows},
            {"cells", cells}});
}
