// What a player reads on the school's walls: one chalkboard per classroom on its front wall, pictures
// that never cover an opening or each other, wall pieces whose rail band and skirting meet without
// steps, and window glass that shows the space behind it.
#include "engine/core/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "src/levels/LevelBuilder.h"
#include "src/levels/LevelBuilderDecorPlan.h"
#include "src/levels/MapTable.h"
#include "src/levels/TileMap.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kT = TileMap::kTileSize, kH = TileMap::kWallHeight;

// The map and its table alone, without a scene. The content path is global and has to be set
// before the load, and it stays set after this struct is gone.
struct School {
    TileMap map;
    MapTable table;
    School() {
        engine::Paths::content = vtest::Fixture::contentDir();
        std::string error;
        std::vector<std::string> problems;
        EXPECT_TRUE(LevelBuilder::Load("school", map, table, error, problems)) << error;
    }
};

// The wall tile under the point `along` of a picture's wall, and the open tile in front of it.
TileCoord WallTile(const DecorItem& d, float along) {
    // The plane is the wall's visible face and the normal points away from it, so half a unit
    // against the normal lands inside the wall tile. With nz -1 and plane 60, z becomes 60.5.
    // Sampling on the face itself would sit on the border of two tiles.
    const float x = d.nz != 0 ? along : d.plane - d.nx * 0.5f;
    const float z = d.nz != 0 ? d.plane - d.nz * 0.5f : along;
    return TileMap::TileAt(x, z);
}
TileCoord FrontTile(const DecorItem& d, float along) {
    const TileCoord w = WallTile(d, along);
    // The normal is a unit step along one axis, so adding it to the wall tile gives the neighbour
    // that the picture faces.
    return {w.i + d.nx, w.j + d.nz};
}

// The normal points into the room, so the side is the opposite one: a picture facing -z hangs on
// the north wall. What matches none of the three tests counts as west.
RoomSide SideOf(const DecorItem& d) {
    if (d.nz == -1) return RoomSide::North;
    if (d.nz == 1) return RoomSide::South;
    if (d.nx == -1) return RoomSide::East;
    return RoomSide::West;
}

// The pointers refer into p.items, so the plan must outlive the result and stay unchanged
// meanwhile.
std::vector<const DecorItem*> OfKind(const DecorPlan& p, DecorKind k) {
    std::vector<const DecorItem*> out;
    for (const DecorItem& d : p.items)
        if (d.kind == k) out.push_back(&d);
    return out;
}

TEST(WallDecor, EachClassroomHasOneChalkboardCentredOnItsFrontWall) {
    School s;
    const DecorPlan plan = PlanWallDecor(s.map, s.table);
    EXPECT_TRUE(plan.warnings.empty()) << plan.warnings.front();
    int classrooms = 0;
    for (const MapRoom& r : s.table.rooms) {
        std::vector<const DecorItem*> boards, clocks;
        for (const DecorItem& d : plan.items) {
            if (d.room != r.id) continue;
            if (d.kind == DecorKind::Chalkboard) boards.push_back(&d);
            if (d.kind == DecorKind::Clock) clocks.push_back(&d);
        }
        // Other rooms must have no chalkboard; whether they have a clock is left open.
        if (r.kind != "classroom") {
            EXPECT_TRUE(boards.empty()) << r.id;
            continue;
        }
        ++classrooms;
        // Must be an assert, since boards[0] is read just below.
        ASSERT_EQ(boards.size(), 1u) << r.id;
        EXPECT_EQ(clocks.size(), 1u) << r.id;
        const DecorItem& b = *boards[0];
        EXPECT_EQ(SideOf(b), RoomFront(s.map, r)) << r.id;
        const auto tiles = s.map.Region(r.tile, TileKind::Room);
        const std::set<TileCoord> room(tiles.begin(), tiles.end());
        // On this room's wall, readable from the back of the room, with wall left round it.
        for (float a : {b.lo, (b.lo + b.hi) / 2, b.hi}) EXPECT_TRUE(room.count(FrontTile(b, a))) << r.id;
        EXPECT_GE(b.hi - b.lo, 6) << r.id;
        EXPECT_GT(b.y0, 2.2f) << "above the skirting in " << r.id;
        EXPECT_LT(b.y1, kH - 1) << r.id;
        // Centred on its stretch of solid wall: as much wall to its left as to its right.
        float left = b.lo, right = b.hi;
        // Walks outwards in half-unit steps while solid wall lies behind and this room in front,
        // so it stops at a corner or an opening. Both margins come out as multiples of 0.5, a real
        // 2.4 as 2.0, so a centred board may show a difference of one step; the tolerance of 0.51
        // allows that plus rounding.
        while (s.map.Kind(WallTile(b, left - 0.5f).i, WallTile(b, left - 0.5f).j) == TileKind::Wall &&
               room.count(FrontTile(b, left - 0.5f)))
            left -= 0.5f;
        while (s.map.Kind(WallTile(b, right + 0.5f).i, WallTile(b, right + 0.5f).j) == TileKind::Wall &&
               room.count(FrontTile(b, right + 0.5f)))
            right += 0.5f;
        EXPECT_NEAR(b.lo - left, right - b.hi, 0.51f) << r.id;
    }
    EXPECT_EQ(classrooms, 11);
    // The loop above counts boards by room id. This total also catches a board whose room is not
    // in the table.
    EXPECT_EQ(OfKind(plan, DecorKind::Chalkboard).size(), 11u);
}

TEST(WallDecor, TheFrontIsOppositeTheDoorUnlessTheTableSaysOtherwise) {
    TileMap m;
    std::string error;
    // A room with its door in the east wall, a window in the south wall and solid north and west
    // walls. Tile (2, 4) used below lies in the room when columns count from the left and rows
    // from the bottom, both from 0.
    ASSERT_TRUE(m.Parse("legend # wall\nlegend . hall\nlegend r room\nlegend D door\nlegend W window\n"
                        "########\n"
                        "#rrrrr##\n"
                        "#rrrrrD.\n"
                        "#rrrrr#.\n"
                        "###W###.\n"
                        "#.......\n"
                        "########\n",
                        error))
        << error;
    // West is the side opposite the door and so the default; the named sides must win over it,
    // even those with an opening in them.
    struct Case {
        const char* front;
        RoomSide side;
    } cases[] = {{"", RoomSide::West},
                 {"north", RoomSide::North},
                 {"south", RoomSide::South},
                 {"east", RoomSide::East},
                 {"west", RoomSide::West}};
    for (const Case& c : cases) {
        MapTable t;
        std::vector<std::string> errors;
        t.Read({{"rooms", {{{"id", "a"}, {"tile", {2, 4}}, {"front", c.front}}}}}, errors);
        ASSERT_TRUE(errors.empty()) << c.front;
        EXPECT_EQ(RoomFront(m, t.rooms[0]), c.side) << c.front;
        const DecorPlan plan = PlanWallDecor(m, t);
        const auto boards = OfKind(plan, DecorKind::Chalkboard);
        // East holds the door and south the window: the board goes on the solid wall beside them.
        ASSERT_EQ(boards.size(), 1u) << c.front;
        EXPECT_EQ(SideOf(*boards[0]), c.side) << c.front;
        // The middle of the board is probed, where an opening in the wall would show if the board
        // had simply been centred on the whole side.
        const TileCoord w = WallTile(*boards[0], (boards[0]->lo + boards[0]->hi) / 2);
        EXPECT_EQ(m.Kind(w.i, w.j), TileKind::Wall) << c.front;
    }
    // A front that is no side is reported and the default used.
    MapTable t;
    std::vector<std::string> errors;
    // A bad side costs one message that names the key, while the room itself is kept, so a typing
    // error in the table does not remove a room.
    t.Read({{"rooms", {{{"id", "a"}, {"tile", {2, 4}}, {"front", "up"}}}}}, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"front\""), std::string::npos) << errors[0];
    ASSERT_EQ(t.rooms.size(), 1u);
    EXPECT_EQ(RoomFront(m, t.rooms[0]), RoomSide::West);
}

// True when a picture's span (with a hand's breadth round it) lies on solid wall facing `faces`.
bool OnSolidWall(const TileMap& m, const DecorItem& d, std::string* why) {
    // Probes every 0.2 units, including a margin of 0.4 at both ends: a picture from 10 to 12 is
    // checked from 9.6 to 12.4. The text in why is written on failure only.
    for (float a = d.lo - 0.4f; a <= d.hi + 0.4f; a += 0.2f) {
        const TileCoord w = WallTile(d, std::min(a, d.hi + 0.4f)), f = FrontTile(d, std::min(a, d.hi + 0.4f));
        const TileKind fk = m.Kind(f.i, f.j);
        // Solid wall behind is not enough: the tile in front must be hall or room floor, so a
        // picture facing a door, a yard or another wall fails too.
        if (m.Kind(w.i, w.j) != TileKind::Wall || (fk != TileKind::Hall && fk != TileKind::Room)) {
            *why = "at " + std::to_string(a) + " of plane " + std::to_string(d.plane) + ": wall tile (" +
                   std::to_string(w.i) + ", " + std::to_string(w.j) + ") faces (" + std::to_string(f.i) +
                   ", " + std::to_string(f.j) + ") '" + std::string(1, m.At(f.i, f.j)) + "'";
            return false;
        }
    }
    return true;
}

TEST(WallDecor, PicturesNeverCoverAnOpeningAMachineOrEachOther) {
    School s;
    const DecorPlan plan = PlanWallDecor(s.map, s.table);
    // Guards the loops below, which would pass without checking anything on an empty plan.
    ASSERT_GT(plan.items.size(), 60u);
    for (const DecorItem& d : plan.items) {
        std::string why;
        EXPECT_TRUE(OnSolidWall(s.map, d, &why)) << why;
        EXPECT_GE(d.y0, 2.2f);
        EXPECT_LE(d.y1, kH - 0.5f);
    }
    for (size_t a = 0; a < plan.items.size(); ++a)
        for (size_t b = a + 1; b < plan.items.size(); ++b) {
            const DecorItem &x = plan.items[a], &y = plan.items[b];
            // Two pictures can collide only on the same wall face, meaning the same normal and
            // plane. Planes are compared exactly, without a tolerance.
            if (x.nx != y.nx || x.nz != y.nz || x.plane != y.plane) continue;
            // Edges that touch are allowed, since hi may equal the other's lo.
            EXPECT_TRUE(x.hi <= y.lo || y.hi <= x.lo) << "overlap on plane " << x.plane << " at " << x.lo;
        }
    // Machines stand against walls: nothing hangs behind them.
    for (const MapMarker* m : s.table.OfKind("machine"))
        for (const DecorItem& d : plan.items) {
            // (ax, az) points from the machine to the wall it stands against, with north as +z and
            // east as +x. A picture on that wall faces the other way, hence the minus signs in
            // sameWall.
            const int ax = m->against == "east" ? 1 : m->against == "west" ? -1 : 0;
            const int az = m->against == "north" ? 1 : m->against == "south" ? -1 : 0;
            // The machine's position is split into a, along the wall, and across, at right angles
            // to it, to match the picture's lo, hi and plane.
            const float a = d.nz != 0 ? m->pos.x : m->pos.z;
            const float across = d.nz != 0 ? m->pos.z : m->pos.x;
            // One of nx and nz is zero, so their sum is the sign of the normal, and plane plus
            // half a tile that way is the middle of the tile in front. A machine belongs to this
            // wall when it stands on that line.
            const bool sameWall =
                d.nx == -ax && d.nz == -az && std::abs(across - (d.plane + (d.nx + d.nz) * kT / 2)) < 0.1f;
            // The machine is taken as 4 units wide: at 15 it blocks 13 to 17, and a picture that
            // ends at 13 still passes.
            EXPECT_FALSE(sameWall && a + 2 > d.lo && a - 2 < d.hi) << m->id;
        }
}

TEST(WallDecor, AHallCrowdedWithOpeningsGetsPicturesOnlyOnItsSolidWall) {
    TileMap m;
    std::string error;
    ASSERT_TRUE(m.Parse("legend # wall\nlegend . hall\nlegend r room\nlegend D door\nlegend W window\n"
                        "legend S swing\nlegend _ arch\nlegend E exit\nlegend X yard\n"
                        "###############X####\n"
                        "#.............#E####\n"
                        "#.............S....#\n"
                        "#.............######\n"
                        "#D#W#_#D##########.#\n"
                        "#rrrrr#r#rrrrrrrrr.#\n"
                        "####################\n",
                        error))
        << error;
    // The table is left empty, so what gets planned here comes from the map's tiles alone.
    MapTable t;
    const DecorPlan plan = PlanWallDecor(m, t);
    ASSERT_FALSE(plan.items.empty());
    std::set<std::pair<int, int>> seenWalls;
    for (const DecorItem& d : plan.items) {
        std::string why;
        EXPECT_TRUE(OnSolidWall(m, d, &why)) << why;
        // nx * 10 + nz gives the four directions the distinct values 10, -10, 1 and -1. A wall
        // facing -z at plane 60 is therefore {-1, 60}, the key looked up below.
        seenWalls.insert({d.nx * 10 + d.nz, static_cast<int>(d.plane)});
    }
    // The long solid hall wall opposite the openings carries pictures.
    EXPECT_TRUE(seenWalls.count({-1, 60})) << "north wall of the hall";
}

TEST(WallDecor, HallStretchesDifferAndNoticeBoardsTurnUp) {
    School s;
    const DecorPlan plan = PlanWallDecor(s.map, s.table);
    std::map<std::string, std::vector<std::string>> byRun;
    int notices = 0, hall = 0;
    for (const DecorItem& d : plan.items) {
        // Pictures inside a room carry its id; those without one hang in a hall.
        if (!d.room.empty()) continue;
        ++hall;
        notices += d.kind == DecorKind::NoticeBoard;
        // A wall is known by its normal and plane, so hall stretches lying on the same line share
        // one key.
        const std::string key =
            std::to_string(d.nx) + "," + std::to_string(d.nz) + "@" + std::to_string(d.plane);
        // Kind and picture number in plan order, so two walls count as equal when the same
        // pictures follow in the same order.
        byRun[key].push_back(std::to_string(static_cast<int>(d.kind)) + ":" + std::to_string(d.picture));
    }
    EXPECT_GE(hall, 25);
    EXPECT_GE(notices, 3);
    EXPECT_LT(notices * 2, hall) << "landmarks stand out only when few";
    std::set<std::vector<std::string>> distinct;
    int runsWithTwo = 0;
    for (auto& [k, pics] : byRun)
        if (pics.size() >= 2) {
            ++runsWithTwo;
            distinct.insert(pics);
        }
    // The set drops duplicates, so the sizes agree only when no two of these walls have the same
    // sequence.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(runsWithTwo));
    // Same map, same walls.
    const DecorPlan again = PlanWallDecor(s.map, s.table);
    ASSERT_EQ(again.items.size(), plan.items.size());
    // Compared index by index, so the order of the plan must be repeatable too, not just its
    // contents.
    for (size_t k = 0; k < plan.items.size(); ++k) {
        EXPECT_EQ(again.items[k].picture, plan.items[k].picture);
        EXPECT_EQ(again.items[k].lo, plan.items[k].lo);
    }
}

TEST(WallDecor, NoPosterRepeatsInARoomNorNextToItselfInAHall) {
    School s;
    const DecorPlan plan = PlanWallDecor(s.map, s.table);
    std::map<std::string, std::vector<const DecorItem*>> rooms, hallWalls;
    for (const DecorItem& d : plan.items) {
        if (d.kind != DecorKind::Poster) continue;
        // Rooms and halls are held to different rules: a room may not show a poster twice at all,
        // while a hall wall may repeat one as long as another hangs between.
        if (!d.room.empty())
            rooms[d.room].push_back(&d);
        else
            hallWalls[std::to_string(d.nx) + "," + std::to_string(d.nz) + "@" + std::to_string(d.plane)]
                .push_back(&d);
    }
    EXPECT_GT(rooms.size(), 10u);
    for (auto& [room, posters] : rooms) {
        std::set<int> seen;
        // insert reports false in second when the picture number is already in the set, which
        // marks a repeat in the room.
        for (const DecorItem* d : posters) EXPECT_TRUE(seen.insert(d->picture).second) << room;
    }
    for (auto& [wall, posters] : hallWalls) {
        // The plan need not list posters along the wall, so they are sorted by their start before
        // neighbours are compared.
        std::sort(posters.begin(), posters.end(), [](auto* a, auto* b) { return a->lo < b->lo; });
        for (size_t k = 1; k < posters.size(); ++k)
            EXPECT_NE(posters[k]->picture, posters[k - 1]->picture) << wall << " at " << posters[k]->lo;
    }
}

// A scene with the level generator and no objects, so the tests look at generated geometry alone.
nlohmann::json SchoolOnly() {
    return {{"generators", {{{"type", "TileMap"}, {"map", "school"}}}}, {"objects", nlohmann::json::array()}};
}

// Every static renderer under `group`, with its mesh's vertices in world space.
void EachMesh(GameObject* group,
              const std::function<void(engine::MeshRenderer&, const engine::Transform&)>& f) {
    // Goes depth first and hands over a child before its own descendants. The group itself is not
    // visited, so a renderer on it would be missed.
    for (engine::Transform* t : group->transform().children()) {
        if (auto* r = t->gameObject().GetComponent<engine::MeshRenderer>()) f(*r, *t);
        EachMesh(&t->gameObject(), f);
    }
}

TEST(WallDecor, RailBandAndSkirtingRunOnAcrossEveryWallJoin) {
    vtest::Fixture f;
    f.AddScene("T", SchoolOnly());
    ASSERT_TRUE(f.LoadScene("T"));
    int faces = 0;
    for (const char* group : {"School/Wall Sides", "School/Door Frames"}) {
        GameObject* g = f.Find(group);
        ASSERT_NE(g, nullptr) << group;
        EachMesh(g, [&](engine::MeshRenderer& r, const engine::Transform& t) {
            ASSERT_NE(r.mesh(), nullptr);
            EXPECT_EQ(r.sharedMaterial()->name, "lvl_WallSchool") << "one wall material everywhere";
            for (const engine::Vertex3D& v : r.mesh()->vertices) {
                if (std::abs(v.normal.y) > 0.5f) continue; // the lintel's underside
                const Vector3 p = t.TransformPoint(v.position);
                // Height on the picture from height in the world: the bands never step.
                EXPECT_NEAR(v.uv.y, (kH - p.y) / kH, 1e-4f)
                    << group << " at " << p.x << ", " << p.y << ", " << p.z;
                // Along the wall from position in the world: the pattern never jumps at a join.
                const Vector3 right(-v.normal.z, 0, v.normal.x);
                // Takes the distance along the wall, in tiles, from the u coordinate. The wall
                // picture repeats once per tile, so joins match when the rest is a whole number: a
                // vertex 3.25 tiles along with u 0.25 gives -3 and passes, while u 0.5 gives -2.75
                // and fails.
                const float phase = v.uv.x - glm::dot(p, right) / kT;
                EXPECT_NEAR(phase - std::round(phase), 0, 1e-3f) << group << " at " << p.x << ", " << p.z;
                ++faces;
            }
        });
    }
    // Counts checked vertices, not faces, so that groups with hardly any geometry cannot pass
    // unnoticed.
    EXPECT_GT(faces, 500);
}

TEST(WallDecor, PicturesAreStaticQuadsOfOneSheetEachDrawnOnce) {
    vtest::Fixture f;
    f.AddScene("T", SchoolOnly());
    ASSERT_TRUE(f.LoadScene("T"));
    GameObject* g = f.Find("School/Wall Decor");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isStatic);
    std::set<const engine::Material*> materials;
    int boards = 0;
    EachMesh(g, [&](engine::MeshRenderer& r, const engine::Transform& t) {
        EXPECT_TRUE(t.gameObject().isStatic);
        // Collected by address, so a copy with equal settings would count as a second material and
        // fail the size check at the end.
        materials.insert(r.sharedMaterial().get());
        EXPECT_FALSE(r.sharedMaterial()->transparent);
        EXPECT_EQ(r.sharedMaterial()->alphaCutoff, 0) << "opaque: no cut-out overdraw";
        // Counted by object name; the expected 11 is one for each classroom found in the plan test
        // above.
        boards += t.gameObject().name == "Chalkboard";
        for (const engine::Vertex3D& v : r.mesh()->vertices) {
            // Inside the sheet: nothing repeats across a picture.
            EXPECT_GE(v.uv.x, 0);
            EXPECT_LE(v.uv.x, 1);
            EXPECT_GE(v.uv.y, 0);
            EXPECT_LE(v.uv.y, 1);
        }
    });
    EXPECT_EQ(materials.size(), 1u);
    EXPECT_EQ(boards, 11);
}

TEST(WallDecor, WindowGlassShowsTheSpaceBehindItAtItsRealDepth) {
    vtest::Fixture f;
    f.AddScene("T", SchoolOnly());
    ASSERT_TRUE(f.LoadScene("T"));
    School s;
    // Numbers the windows in the order of this scan, rows outside and columns inside, both rising.
    // The generator's object names have to follow the same order, or the glass is compared with
    // the wrong tile.
    int windows = 0;
    for (int j = s.map.minJ(); j <= s.map.maxJ(); ++j)
        for (int i = s.map.minI(); i <= s.map.maxI(); ++i) {
            if (s.map.Kind(i, j) != TileKind::Window) continue;
            GameObject* w = f.Find("School/Windows/Window " + std::to_string(windows));
            ASSERT_NE(w, nullptr);
            // Open tiles on both z sides mean one looks through the window along z; otherwise it
            // is taken to face along x. This picks the axis on which the glass must be centred.
            const bool alongZ = s.map.Open(i, j - 1) && s.map.Open(i, j + 1);
            // The window object and its Window_In child are held to the same rules, so the view
            // works from either side.
            for (GameObject* pane :
                 {w, f.Find("School/Windows/Window " + std::to_string(windows) + "/Window_In")}) {
                ASSERT_NE(pane, nullptr);
                auto* r = pane->GetComponent<engine::MeshRenderer>();
                ASSERT_NE(r, nullptr);
                // See-through: the view is whatever really lies behind, not a picture on the pane.
                EXPECT_TRUE(r->sharedMaterial()->transparent);
                // The glass sits in the middle of its wall tile, so both sides look through the
                // same depth of wall, and it fills the opening.
                const Vector3 c = pane->transform().TransformPoint(r->center);
                const Vector3 mid = TileMap::Center(i, j);
                EXPECT_NEAR(alongZ ? c.z : c.x, alongZ ? mid.z : mid.x, 0.5f);
                EXPECT_NEAR(c.y, kH / 2, 0.01f);
                // One tile wide and the full wall height, so no gap is left round the pane.
                EXPECT_FLOAT_EQ(r->size.x, kT);
                EXPECT_FLOAT_EQ(r->size.y, kH);
            }
            ++windows;
        }
    EXPECT_GT(windows, 5);
    // The first unused number must not exist, which proves there are no more numbered windows than
    // window tiles.
    EXPECT_EQ(f.Find("School/Windows/Window " + std::to_string(windows)), nullptr);
}

} // namespace
