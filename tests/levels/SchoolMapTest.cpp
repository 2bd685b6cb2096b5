// The school's map file: it parses, and the places and counts the game relies on hold.
#include "engine/core/Paths.h"
#include "src/levels/LevelBuilder.h"
#include "src/levels/MapAnalysis.h"
#include "src/levels/MapTable.h"
#include "src/levels/TileMap.h"
#include "src/levels/WallMerge.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Checks the shipped school map against the places and counts other code depends on, and the map
// tools against small maps written inline. For the school tests, SetUp loads the grid into map and
// the rooms, markers, exits and zones into table, and stops the test if loading reports a problem.
// The tests then play the two against each other: a marker's position becomes a tile through Tile,
// and RoomAt finds the room whose floor holds that tile. GoogleTest makes a new fixture object for
// each test, so a change to map or table does not reach the next one. The plain TEST cases parse
// their own text and need no content files.
class SchoolMap : public ::testing::Test {
protected:
    void SetUp() override {
        // Load is given only a map name, so the content directory is set first. It is a static and
        // stays set after the test ends.
        engine::Paths::content = vtest::Fixture::contentDir();
        std::string error;
        ASSERT_TRUE(LevelBuilder::Load("school", map, table, error, problems)) << error;
        // front() is safe on this line because the message is only built when the assertion fails,
        // that is, when there is at least one problem.
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    TileMap map;
    MapTable table;
    std::vector<std::string> problems;

    // Height is ignored, so a marker at y = 4 lands on the same tile as one on the floor.
    TileCoord Tile(engine::Vector3 p) const { return TileMap::TileAt(p.x, p.z); }
    int Count(TileKind k) const {
        int n = 0;
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i) n += map.Kind(i, j) == k;
        return n;
    }
    // Spreads out from each room's own tile over connected room floor and returns the first room
    // that reaches t. Hall, door and wall tiles give null. The pointer goes into table.rooms, so
    // it lasts only while that list is unchanged.
    const MapRoom* RoomAt(TileCoord t) const {
        for (const auto& r : table.rooms)
            for (TileCoord u : map.Region(r.tile, TileKind::Room))
                if (u == t) return &r;
        return nullptr;
    }
};

TEST_F(SchoolMap, IsAboutThirtyByThirtyAndClosed) {
    EXPECT_GE(map.columns(), 26);
    EXPECT_LE(map.columns(), 34);
    EXPECT_GE(map.rows(), 26);
    EXPECT_LE(map.rows(), 34);
    // The whole outer ring must be wall. This loop takes the bottom and top rows, the next one the
    // two side columns.
    for (int i = map.minI(); i <= map.maxI(); ++i) {
        EXPECT_EQ(map.Kind(i, map.minJ()), TileKind::Wall) << i;
        EXPECT_EQ(map.Kind(i, map.maxJ()), TileKind::Wall) << i;
    }
    for (int j = map.minJ(); j <= map.maxJ(); ++j) {
        EXPECT_EQ(map.Kind(map.minI(), j), TileKind::Wall) << j;
        EXPECT_EQ(map.Kind(map.maxI(), j), TileKind::Wall) << j;
    }
}

TEST_F(SchoolMap, OfficeHoldsTheDetentionSpots) {
    const MapRoom* office = nullptr;
    for (const auto& r : table.rooms)
        if (r.kind == "office") office = &r;
    ASSERT_NE(office, nullptr);
    auto tiles = map.Region(office->tile, TileKind::Room);
    // With ten-unit tiles, the point (10, 170) moved by half a unit each way gives x 9.5 and 10.5,
    // columns 0 and 1, and z 169.5 and 170.5, rows 16 and 17. All four tiles must be in this set.
    std::set<TileCoord> inside(tiles.begin(), tiles.end());
    // Points on tile corners: all four tiles around them must be office floor.
    for (engine::Vector3 p : {engine::Vector3(10, 0, 170), engine::Vector3(10, 4, 160)})
        for (float dx : {-0.5f, 0.5f})
            for (float dz : {-0.5f, 0.5f})
                EXPECT_TRUE(inside.count(TileMap::TileAt(p.x + dx, p.z + dz)))
                    << "(" << p.x << ", " << p.z << ") not inside the office";
    // One classroom door leads in.
    int doors = 0;
    // Counts the door beside each floor tile, so a door touching two office tiles would count
    // twice.
    for (TileCoord t : tiles)
        for (TileCoord n : {TileCoord{t.i + 1, t.j}, {t.i - 1, t.j}, {t.i, t.j + 1}, {t.i, t.j - 1}})
            doors += map.Kind(n.i, n.j) == TileKind::Door;
    EXPECT_EQ(doors, 1);
}

TEST_F(SchoolMap, WestHallIsStraightOpenFloorAlongXFive) {
    // x = 5 is the middle of column 0, and z from 80 to 125 runs through rows 8 to 12.
    // Whole-number steps are exact in a float, so 125 itself is tested.
    for (float z = 80; z <= 125; z += 1) {
        const TileCoord t = TileMap::TileAt(5, z);
        EXPECT_EQ(map.Kind(t.i, t.j), TileKind::Hall) << "z = " << z;
    }
}

TEST_F(SchoolMap, EveryHallTileIsOnALoop) {
    const auto off = HallTilesOffLoops(map);
    // An empty list passes; otherwise each stray tile gets its own failure, so one run shows them
    // all.
    for (TileCoord t : off) ADD_FAILURE() << "hall tile (" << t.i << ", " << t.j << ") is on no loop";
}

TEST(HallLoops, FindsADeadEndHall) {
    TileMap m;
    std::string error;
    ASSERT_TRUE(m.Parse("legend # wall\nlegend . hall\n"
                        "#######\n"
                        "#...#.#\n"
                        "#.#.#.#\n"
                        "#.....#\n"
                        "#######\n",
                        error))
        << error;
    // The hook on the right, from (4, 1) round to (5, 3), hangs off the loop.
    const auto off = HallTilesOffLoops(m);
    std::set<TileCoord> s(off.begin(), off.end());
    // Rows count upward from the bottom line of the text: "#.....#", fourth from the top, is j =
    // 1. The tile (4, 1) is therefore on that lower line, and (5, 3) is the lone hall tile at the
    // upper right.
    EXPECT_EQ(s, (std::set<TileCoord>{{4, 1}, {5, 1}, {5, 2}, {5, 3}}));
}

TEST_F(SchoolMap, WanderSpotsZeroToFifteenInHallsTheRestInRooms) {
    auto wander = table.OfKind("wander");
    ASSERT_EQ(wander.size(), 29u);
    for (int k = 0; k < 29; ++k) {
        // Looked up by id and not by place in the list, so with 29 spots in total the numbers must
        // run from 0 to 28 without a gap.
        const MapMarker* m = table.Find("wander_" + std::to_string(k));
        ASSERT_NE(m, nullptr) << k;
        const TileCoord t = Tile(m->pos);
        if (k < 16)
            EXPECT_TRUE(IsHallTile(map, t.i, t.j)) << "wander_" << k;
        else
            EXPECT_NE(RoomAt(t), nullptr) << "wander_" << k;
    }
}

TEST_F(SchoolMap, SixteenNotebookSpotsMostlyInClassroomsFirstThreeNearTheStart) {
    auto spots = table.OfKind("notebook");
    ASSERT_EQ(spots.size(), 16u);
    int inClass = 0;
    std::set<std::string> rooms;
    for (const MapMarker* m : spots) {
        const MapRoom* r = RoomAt(Tile(m->pos));
        ASSERT_NE(r, nullptr) << m->id << " is in no room";
        inClass += r->kind == "classroom";
        rooms.insert(r->id);
        EXPECT_FLOAT_EQ(m->pos.y, 4);
    }
    // More than half of the 16 spots, so at least nine, must be in classrooms.
    EXPECT_GT(inClass, 8);
    // The set keeps each room once, so 16 spots in at least 12 rooms leaves at most four spots
    // that share a room already used.
    EXPECT_GE(rooms.size(), 12u);
    const MapMarker* start = table.Find("spawn_player");
    ASSERT_NE(start, nullptr);
    EXPECT_FLOAT_EQ(start->pos.y, 4);
    for (int k = 0; k < 3; ++k) {
        const MapMarker* m = table.Find("notebook_" + std::to_string(k));
        ASSERT_NE(m, nullptr);
        // Both points were checked to be at y = 4, so this is distance over the floor: under ten
        // tiles in a straight line, whatever the walk is.
        EXPECT_LT(glm::distance(m->pos, start->pos), 100.0f) << m->id;
    }
}

TEST_F(SchoolMap, CountsOfRoomsDoorsWindowsAndExits) {
    int classrooms = 0, faculty = 0, offices = 0, cafeterias = 0, closets = 0;
    for (const auto& r : table.rooms) {
        classrooms += r.kind == "classroom";
        faculty += r.kind == "faculty";
        offices += r.kind == "office";
        cafeterias += r.kind == "cafeteria";
        closets += r.kind == "closet";
        // A room's tile must lie on room floor. If it were on a wall or in a hall the region would
        // be empty, and the neighbour counts below would have nothing to go through.
        ASSERT_FALSE(map.Region(r.tile, TileKind::Room).empty()) << r.id;
    }
    EXPECT_GE(classrooms, 8);
    EXPECT_EQ(faculty, 2);
    EXPECT_EQ(offices, 1);
    EXPECT_EQ(cafeterias, 1);
    EXPECT_EQ(closets, 1);
    // Every classroom is a dead end behind exactly one door.
    for (const auto& r : table.rooms) {
        if (r.kind != "classroom") continue;
        int doors = 0, other = 0;
        for (TileCoord t : map.Region(r.tile, TileKind::Room))
            for (TileCoord n : {TileCoord{t.i + 1, t.j}, {t.i - 1, t.j}, {t.i, t.j + 1}, {t.i, t.j - 1}}) {
                const TileKind k = map.Kind(n.i, n.j);
                doors += k == TileKind::Door;
                // Hall, arch and swing-door neighbours would each be a second way in. Windows are
                // left out of the count, so a classroom may have them.
                other += k == TileKind::Hall || k == TileKind::Arch || k == TileKind::Swing;
            }
        EXPECT_EQ(doors, 1) << r.id;
        EXPECT_EQ(other, 0) << r.id;
    }
    EXPECT_GE(Count(TileKind::Swing), 4);
    EXPECT_GE(Count(TileKind::Window), 6);
    EXPECT_EQ(Count(TileKind::Exit), 4);
    ASSERT_EQ(table.exits.size(), 4u);
    std::set<int> ids;
    for (const auto& x : table.exits) {
        EXPECT_EQ(map.Kind(x.tile.i, x.tile.j), TileKind::Exit) << x.id;
        ids.insert(x.entranceID);
    }
    // Four exits with four different numbers, so no two share an entranceID.
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(SchoolMap, ExitsLieAtTheFarEnds) {
    // Each exit is near one corner of the school, so the finale crosses it.
    std::set<int> corners;
    // The + 1 takes in the far edge of the last tile. Columns 0 to 29 of ten units give (0 + 29 +
    // 1) * 10 / 2 = 150, the true middle.
    const float cx = (map.minI() + map.maxI() + 1) * TileMap::kTileSize / 2;
    const float cz = (map.minJ() + map.maxJ() + 1) * TileMap::kTileSize / 2;
    for (const auto& x : table.exits) {
        const engine::Vector3 p = TileMap::Center(x.tile.i, x.tile.j);
        EXPECT_GT(glm::distance(engine::Vector2(p.x, p.z), engine::Vector2(cx, cz)), 150.0f) << x.id;
        // Packs the quarter of the map into a number from 0 to 3: 1 for the high x side plus 2 for
        // the high z side. Four exits must give four different numbers, so no quarter holds two.
        corners.insert((p.x > cx ? 1 : 0) + (p.z > cz ? 2 : 0));
    }
    EXPECT_EQ(corners.size(), 4u);
}

TEST_F(SchoolMap, PickupsMachinesAndZones) {
    const char* names[] = {"Pickup_EnergyFlavoredZestyBar",
                           "Pickup_YellowDoorLock",
                           "Pickup_Key",
                           "Pickup_BSODA",
                           "Pickup_Quarter",
                           "Pickup_Tape",
                           "Pickup_AlarmClock",
                           "Pickup_WD-3D",
                           "Pickup_SafetyScissors",
                           "Pickup_BigBoots",
                           "Pickup_Whistle",
                           "Pickup_ChalkEraser"};
    auto pickups = table.OfKind("pickup");
    // Twelve pickups in total, and each of the twelve names found once below, together mean that
    // there is no pickup outside the list.
    ASSERT_EQ(pickups.size(), 12u);
    for (const char* n : names) {
        int found = 0;
        for (const MapMarker* m : pickups) found += m->name == n;
        EXPECT_EQ(found, 1) << n;
    }
    std::set<std::string> machines;
    for (const MapMarker* m : table.OfKind("machine")) machines.insert(m->name);
    EXPECT_EQ(machines, (std::set<std::string>{"BSODAMachine", "ZestyMachine", "PayPhone", "TapePlayer"}));
    EXPECT_GE(table.zones.size(), 2u);
    // Zone rectangles include both end tiles, hence <= in both loops. One tile off the hall fails
    // the zone.
    for (const auto& z : table.zones)
        for (int j = z.tiles.j0; j <= z.tiles.j1; ++j)
            for (int i = z.tiles.i0; i <= z.tiles.i1; ++i) EXPECT_TRUE(IsHallTile(map, i, j)) << z.id;
    for (const auto& m : table.markers) {
        const TileCoord t = Tile(m.pos);
        EXPECT_TRUE(map.Open(t.i, t.j)) << m.id << " stands in a wall";
    }
}

// Pairs a faulty map with a piece of the message it must give; only that piece is compared, so the
// wording around it can change.
struct BadMap {
    const char* text;
    const char* error;
};

TEST(TileMapParse, ReportsWhatIsWrong) {
    const BadMap cases[] = {
        {"", "no grid"},
        {"legend # wall\n", "no grid"},
        {"####\n", "no legend"},
        {"legend # wall\nlegend . hall\n###\n#.#\n##\n", "line 5"},
        {"legend # wall\n#?#\n", "'?' is not in the legend"},
        {"legend # stone\n#\n", "KIND one of"},
        {"origin x\nlegend # wall\n#\n", "origin"},
    };
    for (const auto& c : cases) {
        TileMap m;
        std::string error;
        EXPECT_FALSE(m.Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "\"" << c.text << "\" gave: " << error;
    }
}

TEST(TileMapParse, OriginPlacesTiles) {
    TileMap m;
    std::string error;
    ASSERT_TRUE(m.Parse("// a comment\norigin 1 1\nlegend # wall\nlegend . hall\n###\n#.#\n###\n", error))
        << error;
    // The origin line names the grid cell that becomes tile (0, 0). Without it the hall tile would
    // be (1, 1); with "origin 1 1" the indices run from -1 to 1.
    EXPECT_EQ(m.Kind(0, 0), TileKind::Hall);
    EXPECT_EQ(m.Kind(-1, 0), TileKind::Wall);
    EXPECT_EQ(m.Kind(5, 5), TileKind::Wall); // outside the grid
    EXPECT_EQ(m.minI(), -1);
    EXPECT_EQ(m.maxJ(), 1);
    EXPECT_EQ(TileMap::Center(0, 0, 4), engine::Vector3(5, 4, 5));
    // Tiles are found by rounding down and not toward zero: -0.5 / 10 is -0.05, which must give
    // column -1. Cutting off the fraction would put it in column 0.
    EXPECT_EQ(TileMap::TileAt(-0.5f, 9.9f), (TileCoord{-1, 0}));
}

TEST_F(SchoolMap, WallsMergeIntoFarFewerBoxes) {
    const auto rects = MergeWalls(map);
    int tiles = 0, covered = 0;
    for (int j = map.minJ(); j <= map.maxJ(); ++j)
        for (int i = map.minI(); i <= map.maxI(); ++i) tiles += map.Kind(i, j) == TileKind::Wall;
    std::set<TileCoord> seen;
    for (const TileRect& r : rects)
        for (int j = r.j0; j <= r.j1; ++j)
            for (int i = r.i0; i <= r.i1; ++i) {
                EXPECT_EQ(map.Kind(i, j), TileKind::Wall);
                EXPECT_TRUE(seen.insert({i, j}).second) << "tile in two boxes";
                ++covered;
            }
    // Every covered tile is wall, none is covered twice, and the totals agree, so the boxes cover
    // the walls exactly.
    EXPECT_EQ(covered, tiles);
    EXPECT_LT(rects.size() * 4, static_cast<size_t>(tiles)) << rects.size() << " boxes for " << tiles;
}

TEST(WallStrips, MergeRunsAndSkipDoorSides) {
    TileMap m;
    std::string error;
    ASSERT_TRUE(m.Parse("legend # wall\nlegend . hall\nlegend r room\nlegend D door\n"
                        "#######\n"
                        "#.....#\n"
                        "###D###\n"
                        "#rrrrr#\n"
                        "#######\n",
                        error));
    const auto strips = VisibleWallStrips(m);
    // The wall line between hall and room: two runs seen from the hall, two from the room; the
    // sides facing into the door tile are covered by its frame.
    int hallSide = 0, roomSide = 0;
    for (const WallStrip& s : strips) {
        if (s.first.j != 2) continue;
        // Row 2 is "###D###". The door at column 3 splits it into columns 1 to 2 and 4 to 5;
        // columns 0 and 6 have only wall above and below them, so they add nothing to a run.
        EXPECT_EQ(s.length(), 2);
        // nz = 1 faces the higher row, the hall, which is the upper line in the text; nz = -1
        // faces the room below it.
        hallSide += s.nz == 1 && s.faces == TileKind::Hall;
        roomSide += s.nz == -1 && s.faces == TileKind::Room;
    }
    EXPECT_EQ(hallSide, 2);
    EXPECT_EQ(roomSide, 2);
    // nz = 0 is a side that faces along x. In this row those would be the sides of columns 2 and 4
    // toward the door tile.
    for (const WallStrip& s : strips) EXPECT_FALSE(s.first.j == 2 && s.nz == 0);
}

} // namespace
