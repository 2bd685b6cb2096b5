#pragma once
// Where the pictures on the school's walls go: one chalkboard on each classroom's front wall, a
// clock on its back wall, posters on its side walls, and posters and notice boards every few tiles
// along the halls. Worked out from the map alone (no scene objects), so the same map always gets the
// same walls. Every picture lies on a run of solid wall (VisibleWallStrips), so none covers a door,
// window, swinging door, arch or exit, and pictures on one run never overlap.
#include "src/levels/MapTable.h"
#include "src/levels/RoomFront.h"
#include "src/levels/TileMap.h"

#include <string>
#include <vector>

enum class DecorKind { Chalkboard, Clock, Poster, NoticeBoard };

/// A side of a room: the wall north (+z), south, east (+x) or west of its floor.
/// The decor's name for the wall a room faces: the same sides as RoomFront's.
using RoomSide = Side;

/// One picture on a wall, in world units.
struct DecorItem {
    DecorKind kind = DecorKind::Poster;
    /// Which of the kind's pictures (posters and notice boards have several).
    int picture = 0;
    /// Normal of the wall face, pointing into the open space: (1, 0), (-1, 0), (0, 1) or (0, -1).
    int nx = 0, nz = 0;
    /// World x (nx != 0) or z (nz != 0) of the wall face.
    float plane = 0;
    /// Extent along the wall: world z (nx != 0) or x (nz != 0), lo < hi.
    float lo = 0, hi = 0;
    /// Bottom and top, world y.
    float y0 = 0, y1 = 0;
    /// The room id, or empty for a hall.
    std::string room;
};

struct DecorPlan {
    std::vector<DecorItem> items;
    /// Rooms whose pictures could not all be placed (no free wall), for the log.
    std::vector<std::string> warnings;
};

inline constexpr int kPosterPictures = 10;
inline constexpr int kNoticePictures = 2;

/// Lays out every picture of the map.
DecorPlan PlanWallDecor(const TileMap& map, const MapTable& table);
