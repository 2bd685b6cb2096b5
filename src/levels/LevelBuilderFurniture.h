#pragma once
// Private to the furniture stage (LevelBuilderFurniture*.cpp): pieces built from boxes that show
// cells of one texture atlas ("Furniture", 8 x 8 cells), and room layouts that propose where pieces
// go. A piece's own frame: origin at the middle of its footprint on the floor, +z its front (the side
// one uses or looks at), +x its right seen from behind.
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace furniture {

/// Atlas cells, in the order content/art/furniture.json draws them (row by row, 8 a row).
enum class Look : int {
    WoodLight,
    WoodDark,
    Metal,
    DeskFront,
    ChairBlue,
    ChairRed,
    LockerBlue,
    LockerRed,
    LockerGreen,
    LockerYellow,
    SideBlue,
    SideRed,
    SideGreen,
    SideYellow,
    Books,
    ShelfSide,
    TableTop,
    Steel,
    CounterFront,
    CabinetFront,
    CabinetSide,
    FountainFront,
    BucketYellow,
    BucketBlue,
    BenchRed,
    Ceramic
};
constexpr int kAtlasColumns = 8;

/// One box of a piece, in the piece's frame; `front` shows on its +z face, `top` on +y, `side` on
/// the rest (the bottom is never drawn).
struct Part {
    engine::Vector3 min{0}, max{0};
    Look top = Look::WoodLight, front = Look::WoodLight, side = Look::WoodLight;
};

struct Shape {
    std::string name;
    std::vector<Part> parts;
    /// Stands with its back (-z) to a wall; that wall must be plain wall, not a door or window.
    bool againstWall = false;
    /// Footprint half sizes in its own frame (x across, z deep) and its height.
    engine::Vector3 Extent() const;
};

// The pieces (LevelBuilderFurniturePieces.cpp). Units: the school's (a tile is 10, walls 10 high).
Shape DeskSet(Look chair);                           ///< pupil's desk, its chair behind it (toward -z)
Shape TeacherDesk();                                 ///< 6 wide, its drawer panel on the front
Shape Shelf(float width);                            ///< bookshelf against a wall, 1.4 deep
Shape Lockers(int count, const std::string& colour); ///< `count` lockers 1.9 wide, 1.4 deep
Shape Fountain();                                    ///< drinking fountain on the wall
Shape HallBench();                                   ///< a low bench against a hall wall
Shape Cabinet();                                     ///< filing cabinet, 2.4 wide
Shape DiningTable(float length);  ///< cafeteria table with a bench on each long side, along z
Shape Counter(float length);      ///< serving counter against a wall
Shape MeetingTable(float length); ///< faculty table with chairs down both long sides, along z
Shape OfficeDesk();               ///< the principal's desk with his chair behind it
Shape Bucket(Look colour);
/// A hand-placed piece by its side-table name; false for an unknown name.
bool ShapeByName(const std::string& piece, int count, const std::string& variant, Shape& out);

/// Where a layout wants a piece: floor position (x, z) and the world direction its front faces.
struct Proposal {
    Shape shape;
    engine::Vector2 pos{0};
    int fx = 0, fz = 1;
    /// May slide sideways (along its own x) and, when it stands free, back and forth to make room.
    bool movable = true;
};

/// A room as a layout sees it: the box of its tiles and its front as a world direction.
struct RoomFrame {
    engine::Vector2 center{0};
    float across = 0; ///< width seen from the back, facing the front
    float deep = 0;   ///< from the back wall to the front wall
    int fx = 0, fz = 1;
    /// World point at `u` across (to the right, seen facing the front) and `v` toward the front.
    engine::Vector2 At(float u, float v) const {
        return {center.x + u * fz + v * fx, center.y - u * fx + v * fz};
    }
};

// Room layouts (LevelBuilderFurnitureLayouts.cpp), in the order of what matters most first.
/// Names a layout knows ("classroom-rows", "cafeteria", "faculty", "office", "closet", "none").
bool KnownLayout(const std::string& name);
/// The layout a room of `kind` gets when the table names none.
std::string LayoutForKind(const std::string& kind);
std::vector<Proposal> Layout(const std::string& name, const RoomFrame& room);

} // namespace furniture
