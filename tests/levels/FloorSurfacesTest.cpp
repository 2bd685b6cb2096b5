// The floor map the level builder leaves for the footsteps and the room tone: every tile of the
// school answers the floor its tile kind and room say.
#include "src/levels/LevelBuilder.h"
#include "src/player/FloorSurfaceMap.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <map>

using engine::Vector3;

namespace {

// The map and table are read by the test itself and serve as the expected answer; floors is what
// the scene build left behind. It belongs to the fixture's scene and is valid only as long as that
// scene is loaded.
struct School {
    TileMap map;
    MapTable table;
    FloorSurfaceMap* floors = nullptr;
};

// Returns nothing because the ASSERT macros need a void function; results go out through `s`.
void LoadSchool(vtest::Fixture& f, School& s) {
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(LevelBuilder::Load("school", s.map, s.table, error, problems)) << error;
    f.AddScene("T", {{"generators", {{{"type", "TileMap"}, {"map", "school"}}}}});
    ASSERT_TRUE(f.LoadScene("T"));
    engine::GameObject* go = f.Find("Floor Surfaces");
    ASSERT_NE(go, nullptr);
    s.floors = go->GetComponent<FloorSurfaceMap>();
    ASSERT_NE(s.floors, nullptr);
    ASSERT_TRUE(s.floors->valid());
}

TEST(FloorSurfaces, EveryRoomAnswersItsKindAndEveryHallTheHall) {
    vtest::Fixture f;
    School s;
    LoadSchool(f, s);
    EXPECT_EQ(f.CountLog(engine::LogLevel::Error), 0);

    std::map<Surface, int> roomsOf;
    for (const MapRoom& r : s.table.rooms) {
        // The room's kind in the table sets the expected surface, and every floor tile connected
        // to the room's own tile has to answer it.
        const Surface want = Surfaces::FromRoomKind(r.kind);
        ++roomsOf[want];
        // A tile is 10 units wide, so the offsets 0.1, 5 and 9.9 test both edges and the middle;
        // rounding to the nearest tile instead of down would fail at 9.9.
        for (TileCoord t : s.map.Region(r.tile, TileKind::Room)) {
            // Anywhere on the tile, not only at its centre.
            for (Vector3 d : {Vector3(0.1f, 0, 0.1f), Vector3(5, 0, 5), Vector3(9.9f, 0, 9.9f)})
                ASSERT_EQ(s.floors->At(Vector3(t.i * 10.0f, 4, t.j * 10.0f) + d), want)
                    << r.id << " tile " << t.i << ", " << t.j;
        }
    }
    // The school has every kind the sounds tell apart.
    for (Surface k :
         {Surface::Classroom, Surface::Cafeteria, Surface::Office, Surface::Faculty, Surface::Closet})
        EXPECT_GT(roomsOf[k], 0) << static_cast<int>(k);

    // Counted so that a sweep over an empty or wrongly bounded map can't pass for lack of tiles.
    int halls = 0, walls = 0;
    // Both bounds are inclusive.
    for (int j = s.map.minJ(); j <= s.map.maxJ(); ++j)
        for (int i = s.map.minI(); i <= s.map.maxI(); ++i) {
            const TileKind k = s.map.Kind(i, j);
            const Surface got = s.floors->AtTile(i, j);
            if (k == TileKind::Hall || k == TileKind::Swing || k == TileKind::Arch || k == TileKind::Exit) {
                EXPECT_EQ(got, Surface::Hall) << i << ", " << j;
                ++halls;
            } else if (k == TileKind::Wall || k == TileKind::Window) {
                EXPECT_EQ(got, Surface::None) << i << ", " << j;
                ++walls;
            } else if (k == TileKind::Door) {
                // A doorway sounds like the room behind it.
                EXPECT_NE(got, Surface::Hall) << i << ", " << j;
                EXPECT_NE(got, Surface::None) << i << ", " << j;
            }
        }
    EXPECT_GT(halls, 50);
    EXPECT_GT(walls, 100);
    // Dividing by 10 and rounding down gives the tile: x 10 and z 165 is tile (1, 16), just on its
    // lower x edge. The point at x -100 falls outside the map and must answer None, not fail.
    EXPECT_EQ(s.floors->At({10, 4, 165}), Surface::Office) << "the principal's office";
    EXPECT_EQ(s.floors->At({5, 4, 100}), Surface::Hall) << "the west hall";
    EXPECT_EQ(s.floors->At({-100, 4, 100}), Surface::None) << "outside the school";
}

// Starts from the placed door object's world position and not from a tile index, so door placement
// and floor lookup must agree on the same tile.
TEST(FloorSurfaces, TheOfficeDoorwaySoundsLikeTheOffice) {
    vtest::Fixture f;
    School s;
    LoadSchool(f, s);
    engine::GameObject* door = f.Find("Office Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(s.floors->At(door->transform().position()), Surface::Office);
}

} // namespace
