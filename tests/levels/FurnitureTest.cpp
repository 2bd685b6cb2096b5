// The school's furniture: every room gets the pieces of its kind, pieces stay on their own floor and
// clear of doorways, windows, exits and markers, each has a solid static box, the nav mesh still
// reaches every marker around them, and a bad side-table entry is logged and left out.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/SceneFile.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/levels/LevelBuilder.h"
#include "src/levels/RoomFront.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using engine::GameObject;
using engine::Vector3;

namespace {

// One furniture piece as the tests see it: its footprint on the floor in world units, its height,
// and the name of the object directly above it. The collider pointer is borrowed from the scene
// and lasts only as long as the scene does.
struct Piece {
    std::string name, holder;
    const engine::MeshCollider* box = nullptr;
    float x0, z0, x1, z1, height;
};

// Walks the tree below `t` and records each object that has a mesh collider. Every level down
// passes its own name as the holder, so a desk below "Class 1 Furniture" gets that name, and
// direct children of the starting object get the name passed in.
void Collect(engine::Transform& t, const std::string& holder, std::vector<Piece>& out) {
    for (engine::Transform* c : t.children()) {
        GameObject& go = c->gameObject();
        if (auto* b = go.GetComponent<engine::MeshCollider>()) {
            // Starts with the range inside out, so the first vertex sets both ends. Vertices are
            // turned into world space first, which makes the bounds right for rotated pieces as
            // well.
            Vector3 mn(1e9f), mx(-1e9f);
            for (const Vector3& v : b->vertices()) {
                mn = glm::min(mn, go.transform().TransformPoint(v));
                mx = glm::max(mx, go.transform().TransformPoint(v));
            }
            out.push_back({go.name, holder, b, mn.x, mn.z, mx.x, mx.z, mx.y - mn.y});
        }
        Collect(*c, go.name, out);
    }
}

// Loads the school twice over: once as plain map and table to check against, and once as a scene
// whose built furniture is gathered into `pieces`.
struct School : ::testing::Test {
    vtest::Fixture f;
    TileMap map;
    MapTable table;
    std::vector<Piece> pieces;
    void SetUp() override {
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(LevelBuilder::Load("school", map, table, error, warnings)) << error;
        // The navmesh setting is an empty object but has to be there: the test of paths between
        // markers needs a nav mesh for this scene.
        f.AddScene("T", {{"settings", {{"navmesh", nlohmann::json::object()}}},
                         {"generators", {{{"type", "TileMap"}, {"map", "school"}}}}});
        const bool loaded = f.LoadScene("T");
        // Gathered before the assertion so that a failed load prints the reasons.
        std::string errors;
        for (const auto& l : f.log())
            if (l.level == engine::LogLevel::Error) errors += l.text + "\n";
        ASSERT_TRUE(loaded) << errors;
        f.Step(2);
        GameObject* group = f.Find("School/Furniture");
        ASSERT_NE(group, nullptr);
        Collect(group->transform(), "", pieces);
    }
};

// Compares the pieces under each room's holder with the least its kind must have, then checks the
// pieces in the halls and how the furniture is drawn.
TEST_F(School, EveryRoomGetsThePiecesOfItsKind) {
    EXPECT_EQ(f.CountLog(engine::LogLevel::Error), 0);
    std::map<std::string, std::map<std::string, int>> count; // holder -> piece name -> count
    for (const Piece& p : pieces) ++count[p.holder][p.name];
    struct Need {
        const char* kind;
        std::vector<std::pair<const char*, int>> atLeast;
    };
    // Looked up with at(), which throws for a kind that has no row, so a new room kind in the
    // school needs an entry here.
    const std::map<std::string, Need> needs = {
        {"classroom", {"classroom", {{"Desk", 4}, {"Teacher's Desk", 1}, {"Shelf", 1}}}},
        {"cafeteria", {"cafeteria", {{"Table", 4}, {"Counter", 2}}}},
        {"faculty", {"faculty", {{"Table", 1}, {"Lockers", 1}}}},
        {"office", {"office", {{"Principal's Desk", 1}, {"Cabinet", 1}}}},
        {"closet", {"closet", {{"Bucket", 2}, {"Shelf", 1}}}},
    };
    for (const MapRoom& r : table.rooms) {
        // Indexing creates an empty entry for a room without furniture, so each missing piece is
        // reported as 0 against its minimum.
        const auto& have = count[r.name + " Furniture"];
        for (const auto& [name, n] : needs.at(r.kind).atLeast)
            EXPECT_GE(have.count(name) ? have.at(name) : 0, n) << r.name << ": " << name;
    }
    // Hall pieces belong to no room in the table, so they are found by the name of their holder
    // instead.
    int lockers = 0, fountains = 0;
    for (const Piece& p : pieces)
        if (p.holder == "Lockers" || p.holder == "Fountain") (p.name == "Lockers" ? lockers : fountains)++;
    EXPECT_GE(lockers, 20);
    EXPECT_GE(fountains, 5);
    // The furniture is drawn as a few static meshes on one material, not one renderer a piece.
    std::set<const engine::Material*> materials;
    int renderers = 0;
    for (const Piece& p : pieces) {
        // The renderer is looked for on the piece's parent, since a room's pieces share one mesh
        // there. The set keeps each material once, so many holders with the same one still give a
        // size of 1.
        const GameObject* holder = &p.box->gameObject().transform().parent()->gameObject();
        if (auto* r = holder->GetComponent<engine::MeshRenderer>()) {
            EXPECT_TRUE(holder->isStatic) << holder->name;
            materials.insert(r->sharedMaterial().get());
        }
    }
    // Counts the group's direct children that draw something; there must be as many as there are
    // rooms, however many pieces each room has.
    for (engine::Transform* t : f.Find("School/Furniture")->transform().children())
        renderers += t->gameObject().GetComponent<engine::MeshRenderer>() ? 1 : 0;
    EXPECT_EQ(materials.size(), 1u);
    EXPECT_EQ(renderers, static_cast<int>(table.rooms.size()));
}

// Checks each piece against the map, the passages, the markers and every later piece in the list.
TEST_F(School, PiecesStayOnTheirFloorAndClearOfPassagesAndMarkers) {
    // Guards the loops below, which would pass without checking anything if no furniture had been
    // gathered.
    ASSERT_GT(pieces.size(), 150u);
    for (size_t a = 0; a < pieces.size(); ++a) {
        const Piece& p = pieces[a];
        const GameObject& go = p.box->gameObject();
        EXPECT_TRUE(go.isStatic && p.box->enabled() && !p.box->isTrigger) << p.name;
        // Sharing the layer of the walls means that whatever tells layers apart treats furniture
        // as it treats a wall.
        EXPECT_EQ(go.layer, f.Find("School/Walls")->transform().children()[0]->gameObject().layer) << p.name;
        EXPECT_GT(p.height, 1.0f) << p.name;
        // Four sides of two triangles with three indices each make 24.
        EXPECT_GE(p.box->indices().size(), 24u) << p.name << ": all four sides";
        // All its tiles: one room's floor, or plain hall.
        const TileCoord t0 = TileMap::TileAt(p.x0 + 0.01f, p.z0 + 0.01f),
                        t1 = TileMap::TileAt(p.x1 - 0.01f, p.z1 - 0.01f);
        // The corners are drawn in by 0.01 so that a piece flush with a tile's edge stays on its
        // own tile: one that ends at x = 20 is looked up at 19.99, tile 1, and not at tile 2.
        const TileKind kind = map.Kind(t0.i, t0.j);
        EXPECT_TRUE(kind == TileKind::Room || kind == TileKind::Hall)
            << p.name << " at " << t0.i << "," << t0.j;
        // Holds the connected floor of one room, so a piece that reached into a second room would
        // fail even though both are room tiles.
        const auto region = kind == TileKind::Room ? map.Region(t0, kind) : std::vector<TileCoord>{};
        for (int j = t0.j; j <= t1.j; ++j)
            for (int i = t0.i; i <= t1.i; ++i) {
                if (kind == TileKind::Room) {
                    EXPECT_NE(std::find(region.begin(), region.end(), TileCoord{i, j}), region.end())
                        << p.name;
                } else {
                    EXPECT_EQ(map.Kind(i, j), TileKind::Hall) << p.name;
                }
            }
        // A body's width beside every doorway, window, swinging door and exit, on both sides.
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i) {
                const TileKind k = map.Kind(i, j);
                if (k == TileKind::Wall || k == TileKind::Hall || k == TileKind::Room || k == TileKind::Yard)
                    continue;
                // Finds which way the passage is walked: open tiles on both z sides mean along z.
                // The 4 units of clearance are then added on that axis only, so furniture may
                // stand beside the passage but not before it. For tile (8, 10) walked along z, the
                // area to keep free is x 80 to 90 and z 96 to 114.
                const bool alongZ = map.Open(i, j - 1) && map.Open(i, j + 1);
                const float ax = alongZ ? 0 : 4, az = alongZ ? 4 : 0;
                const bool hits = p.x0 < (i + 1) * 10 + ax && i * 10 - ax < p.x1 &&
                                  p.z0 < (j + 1) * 10 + az && j * 10 - az < p.z1;
                EXPECT_FALSE(hits) << p.name << " in " << p.holder << " blocks tile (" << i << ", " << j
                                   << ")";
            }
        for (const MapMarker& m : table.markers) {
            // The gap between marker and footprint on each axis, 0 when the marker lies within the
            // piece's extent. For a piece from x 20 to 24 and a marker at 27 it is max(-7, 0, 3) =
            // 3.
            const float dx = std::max({p.x0 - m.pos.x, 0.0f, m.pos.x - p.x1});
            const float dz = std::max({p.z0 - m.pos.z, 0.0f, m.pos.z - p.z1});
            // Only the larger of the two gaps has to exceed 2.4, so a piece may be level with a
            // marker on one axis if it is far enough on the other. Markers of the kind "machine"
            // are exempt.
            if (m.kind != "machine") {
                EXPECT_GT(std::max(dx, dz), 2.4f) << p.name << " crowds " << m.id;
            }
        }
        // Starting at a + 1 compares each pair once and never a piece with itself. The comparisons
        // are strict, so pieces that share an edge, like lockers in a row, do not overlap.
        for (size_t b = a + 1; b < pieces.size(); ++b) {
            const Piece& q = pieces[b];
            EXPECT_FALSE(p.x0 < q.x1 && q.x0 < p.x1 && p.z0 < q.z1 && q.z0 < p.z1)
                << p.name << " overlaps " << q.name;
        }
    }
}

// Looks for a path from the player's start to every marker, then makes sure that desks really are
// obstacles to the mesh and not just drawn.
TEST_F(School, TheNavMeshStillReachesEveryMarkerFromTheStart) {
    // Every swinging door and window open (they carve the mesh while shut): only the furniture is in the way.
    for (const auto& go : f.engine().activeScene().objects())
        if (auto* o = go->GetComponent<engine::NavMeshObstacle>()) o->SetEnabled(false);
    // No frame is stepped after the obstacles are switched off, so the mesh is told at once; the
    // paths below would otherwise still meet the holes they carved.
    engine::NavMeshSystem::Current()->UpdateObstacles();
    const MapMarker* spawn = table.Find("spawn_player");
    ASSERT_NE(spawn, nullptr);
    // Paths are asked for at floor height, because markers may stand above the floor.
    const Vector3 from(spawn->pos.x, 0, spawn->pos.z);
    for (const MapMarker& m : table.markers) {
        Vector3 to(m.pos.x, 0, m.pos.z);
        std::vector<Vector3> corners;
        EXPECT_TRUE(engine::NavMesh::CalculatePath(from, to, corners)) << m.id;
        // A spot up in the air (notebooks) finds the floor under it, not a desk top.
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(m.pos, hit, 6)) {
            EXPECT_LT(hit.position.y, 0.5f) << m.id;
        }
    }
    // The desks stand in the way: the way from one side of a desk to the other goes round it.
    int checked = 0;
    for (const Piece& p : pieces) {
        if (p.name != "Desk") continue;
        const float zc = (p.z0 + p.z1) / 2;
        // Two points 1.2 beyond the desk's x sides, level with its middle, so the straight line
        // between them runs through the desk.
        const Vector3 a(p.x0 - 1.2f, 0, zc), b(p.x1 + 1.2f, 0, zc);
        std::vector<Vector3> corners;
        // A desk with no path between its two sides proves nothing about a detour and is skipped;
        // the count at the end makes sure that enough desks remained.
        if (!engine::NavMesh::CalculatePath(a, b, corners)) continue;
        float length = 0;
        // Adds up the path's legs. For a desk 4 wide the points are 4 + 2.4 = 6.4 apart, so the
        // path has to be longer than 6.9 to count as going round.
        for (size_t k = 1; k < corners.size(); ++k) length += glm::length(corners[k] - corners[k - 1]);
        EXPECT_GT(length, glm::length(b - a) + 0.5f)
            << "straight through the desk at " << a.x + 1.2f << ", " << zc;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

// A front named in the table wins; without one the room faces the side opposite its door or arch.
// A name that is no side is treated like an empty one, which is why both rows for tile (4, 4)
// expect east.
TEST(Furniture, RoomsFaceTheirNamedFrontOrAwayFromTheirDoor) {
    vtest::Fixture f; // the content folder
    TileMap map;
    MapTable table;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(LevelBuilder::Load("school", map, table, error, warnings)) << error;
    struct Case {
        const char* what;
        MapRoom room;
        Side want;
    };
    const Case cases[] = {
        {"named", {"c", "C", "classroom", {13, 10}, "east", ""}, Side::East},
        {"door to the north", {"c", "C", "classroom", {13, 10}, "", ""}, Side::South},
        {"door to the west", {"c", "C", "classroom", {4, 4}, "", ""}, Side::East},
        {"a front that is no side", {"c", "C", "classroom", {4, 4}, "up", ""}, Side::East},
        {"arch to the east", {"k", "K", "closet", {0, 24}, "", ""}, Side::West},
    };
    for (const Case& c : cases) EXPECT_EQ(RoomFront(map, c.room), c.want) << c.what;
}

// A school whose side table gets extra furniture entries after it is read.
std::vector<MapPiece> gExtra;
// Runs while the program's globals are set up, so the generator is registered before the first
// test. It reads gExtra only when a scene is loaded, which lets each test case fill in its own
// entries beforehand.
const bool kRegistered = [] {
    engine::SceneFile::RegisterGenerator(
        "FurnitureProbe", [](const nlohmann::json& params, engine::GeneratorContext& ctx) {
            TileMap map;
            MapTable table;
            std::string error;
            std::vector<std::string> warnings;
            if (!LevelBuilder::Load("school", map, table, error, warnings)) return false;
            // Added after the table has been read, so these entries skip the checks made on
            // reading and meet the builder's own checks of their place.
            table.furniture.insert(table.furniture.end(), gExtra.begin(), gExtra.end());
            LevelBuilder b(ctx, map, table, params);
            return b.Build();
        });
    return true;
}();

// Covers the two stages at which an entry can be refused: reading the side table, and placing a
// piece on the map.
TEST(Furniture, ADamagedEntryIsLoggedAndLeftOutAndTheRestStands) {
    MapTable table;
    std::vector<std::string> problems;
    table.Read(nlohmann::json::parse(R"({"furniture": [
        {"piece": "lockers", "tile": [9, 11], "against": "west", "count": 2},
        {"piece": "lockers", "tile": [9, 11]},
        {"piece": "lockers", "tile": [9, 11], "against": "up"},
        {"piece": "lockers", "tile": [9, 11], "against": "west", "count": 40},
        {"tile": [9, 11], "against": "west"}, 7]})"),
               problems);
    // Of the six entries only the first is whole. The others lack a side, name a side that is
    // none, ask for 40, lack a piece or are a bare number, and each adds one problem.
    EXPECT_EQ(table.furniture.size(), 1u);
    EXPECT_EQ(problems.size(), 5u);

    struct Case {
        const char* what;
        MapPiece entry;
        const char* says;
    };
    // Each row gives the entry, in the order piece, tile, side and count, and a part of the
    // message the builder must log for it. The tile numbers fit the school's present map, so
    // moving its doors, windows or markers means changing them too.
    const Case cases[] = {
        {"an unknown piece", {"piano", {9, 5}, "west", 1, ""}, "is no piece"},
        {"in a wall", {"lockers", {1, 5}, "west", 2, ""}, "no hall or room floor"},
        {"beside a classroom door", {"lockers", {9, 11}, "west", 5, ""}, "a door at tile (8, 10)"},
        {"in front of a window", {"lockers", {4, 1}, "north", 2, ""}, "window behind it at tile (4, 2)"},
        {"on a marker", {"lockers", {26, 17}, "east", 5, ""}, "marker \"hall_chair_0\""},
        {"against open floor", {"fountain", {9, 9}, "north", 1, ""}, "behind it"},
    };
    for (const Case& c : cases) {
        vtest::Fixture f;
        gExtra = {c.entry};
        f.AddScene("T", {{"generators", {{{"type", "FurnitureProbe"}}}}});
        // The result is not checked, since the log and the furniture left standing are what count
        // here.
        f.LoadScene("T");
        EXPECT_TRUE(f.LogContains(c.says, engine::LogLevel::Error)) << c.what;
        EXPECT_TRUE(f.LogContains("Move it in school.json", engine::LogLevel::Error)) << c.what;
        // A room's furniture must still be there, and the total below must pass the same 150 as
        // the undamaged school, so one bad entry costs only itself.
        ASSERT_NE(f.Find("School/Furniture/Class 1 Furniture"), nullptr) << c.what;
        std::vector<Piece> pieces;
        Collect(f.Find("School/Furniture")->transform(), "", pieces);
        EXPECT_GT(pieces.size(), 150u) << c.what;
    }
    // The list is global, so it is emptied for whatever loads the probe next.
    gExtra.clear();
}

} // namespace
