// The level builder in the headless engine: the "TileMap" generator makes the school's objects.
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/levels/LevelBuilder.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Vector3;

namespace {

// Loads scenes made by the "TileMap" generator in a fixture and checks the objects, tags and log
// lines that come out. The scene tests get a document from SchoolOnly or write one inline, change
// it before AddScene, and then load it under the same name. Keys in the extra argument overwrite
// the generator's own, and the Probe object sits beside the generated ones. The last two tests
// load no scene: they feed text and JSON straight to TileMap::Parse and MapTable::Read to check
// what is dropped, defaulted or refused.
nlohmann::json SchoolOnly(nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json g = {{"type", "TileMap"}, {"map", "school"}};
    g.update(extra);
    return {{"generators", {g}}, {"objects", {{{"name", "Probe"}, {"id", "probe"}}}}};
}

// Tests a world point against the box's half extents on each axis, and a point exactly on a face
// counts as inside. Rotation plays no part and the center offset is added unscaled, so use it on
// boxes that line up with the world axes.
bool Inside(const engine::BoxCollider& b, Vector3 p) {
    const Vector3 c = b.transform().position() + b.center;
    const Vector3 h = b.size * b.transform().lossyScale() * 0.5f;
    return std::abs(p.x - c.x) <= h.x && std::abs(p.y - c.y) <= h.y && std::abs(p.z - c.z) <= h.z;
}

TEST(LevelBuild, BuildsTheSchoolWithoutErrors) {
    vtest::Fixture f;
    f.AddScene("T", SchoolOnly());
    ASSERT_TRUE(f.LoadScene("T"));
    EXPECT_EQ(f.CountLog(engine::LogLevel::Error), 0);
    EXPECT_TRUE(f.LogContains("TileMap \"school\""));
    ASSERT_NE(f.Find("School"), nullptr);
    EXPECT_TRUE(f.Find("School")->isStatic);

    // Named objects the behaviours look for.
    GameObject* office = f.Find("Office Trigger");
    ASSERT_NE(office, nullptr);
    auto* box = office->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // Both points lie on tile corners, and SchoolMapTest checks that the tiles around the same x
    // and z are office floor. Moving the office in the map means changing both tests.
    EXPECT_TRUE(Inside(*box, {10, 1, 170}));
    EXPECT_TRUE(Inside(*box, {10, 4, 160}));
    for (const char* n : {"BSODAMachine", "ZestyMachine", "PayPhone", "TapePlayer", "Office Door",
                          "Pickup_Key", "Wander 28", "Notebook Spot 15"})
        EXPECT_NE(f.Find(n), nullptr) << n;
    // Find has to miss while FindAny hits. The pair tells an object that is present but hidden
    // from one that was never made.
    EXPECT_EQ(f.Find("Pickup_Quarter"), nullptr) << "the quarter starts hidden";
    EXPECT_NE(f.FindAny("Pickup_Quarter"), nullptr);
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("SwingingDoor").size(), 6u);
    EXPECT_GE(engine::GameObject::FindGameObjectsWithTag("Door").size(), 13u);
}

TEST(LevelBuild, WallsAreFewStaticBoxes) {
    vtest::Fixture f;
    f.AddScene("T", SchoolOnly());
    ASSERT_TRUE(f.LoadScene("T"));
    GameObject* walls = f.Find("School/Walls");
    ASSERT_NE(walls, nullptr);
    int boxes = 0;
    for (engine::Transform* t : walls->transform().children()) {
        EXPECT_TRUE(t->gameObject().isStatic);
        auto* b = t->gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isTrigger);
        EXPECT_FLOAT_EQ(b->size.y, 10);
        ++boxes;
    }
    TileMap map;
    MapTable table;
    std::string error;
    std::vector<std::string> problems;
    // Reads the same map again, apart from the scene, to get a tile count that the built boxes can
    // be compared with.
    ASSERT_TRUE(LevelBuilder::Load("school", map, table, error, problems));
    int wallTiles = 0;
    for (int j = map.minJ(); j <= map.maxJ(); ++j)
        for (int i = map.minI(); i <= map.maxI(); ++i) wallTiles += map.Kind(i, j) == TileKind::Wall;
    // Each box must cover more than four wall tiles on average: 100 wall tiles would allow 24
    // boxes (96 < 100) but not 25.
    EXPECT_LT(boxes * 4, wallTiles);
    // Wall sides are drawn (static, so they batch).
    GameObject* sides = f.Find("School/Wall Sides");
    ASSERT_NE(sides, nullptr);
    // This has to be an ASSERT, because the next line takes child 0 without asking whether there
    // is one.
    ASSERT_GT(sides->transform().childCount(), 50);
    auto* r = sides->transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->mesh(), nullptr);
    EXPECT_NE(r->sharedMaterial(), nullptr);
}

TEST(LevelBuild, IdsReachTheMarkersFromSceneData) {
    vtest::Fixture f;
    nlohmann::json doc = SchoolOnly();
    // A component whose field points at a marker by id: a box collider's data cannot, so use the
    // attach table to give every notebook spot a collider and check one from the outside.
    doc["generators"][0]["attach"] = {
        {"notebook",
         {{"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 2, 3}}}}}}}};
    // The key here is the marker's id, "wander_17", while the object it makes is named "Wander
    // 17".
    doc["generators"][0]["attachById"] = {{"wander_17", {{"tag", "Marked"}}}};
    f.AddScene("T", doc);
    ASSERT_TRUE(f.LoadScene("T"));
    EXPECT_EQ(f.CountLog(engine::LogLevel::Error), 0);
    GameObject* spot = f.Find("Notebook Spot 3");
    ASSERT_NE(spot, nullptr);
    auto* b = spot->GetComponent<engine::BoxCollider>();
    ASSERT_NE(b, nullptr);
    // Three different numbers, so that swapped axes would show.
    EXPECT_EQ(b->size, Vector3(1, 2, 3));
    // Looked up by tag and then checked by name, which proves that the override landed on the
    // marker with that id.
    GameObject* w = engine::GameObject::FindWithTag("Marked");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->name, "Wander 17");
}

TEST(LevelBuild, UnknownAttachTypeIsAWarningNotACrash) {
    vtest::Fixture f;
    nlohmann::json doc = SchoolOnly();
    doc["generators"][0]["attach"] = {{"window", {{"components", {{{"type", "NoSuchScript"}}}}}}};
    f.AddScene("T", doc);
    EXPECT_TRUE(f.LoadScene("T"));
    EXPECT_TRUE(f.LogContains("NoSuchScript", engine::LogLevel::Warning));
    // Only the component is left out; the window object that should have carried it is still made.
    EXPECT_NE(f.Find("Window 0"), nullptr);
}

TEST(LevelBuild, MissingMapIsAClearErrorAndTheSceneStillLoads) {
    vtest::Fixture f;
    f.AddScene("T", {{"generators", {{{"type", "TileMap"}, {"map", "no_such_school"}}}},
                     {"objects", {{{"name", "Probe"}}}}});
    // A false result does not mean an empty scene: the generator failed, yet the plain objects
    // were still created, as the Probe check below shows.
    EXPECT_FALSE(f.LoadScene("T"));
    EXPECT_TRUE(f.LogContains("no_such_school.json is missing", engine::LogLevel::Error));
    EXPECT_NE(f.Find("Probe"), nullptr);
    // A map name with a path in it must be turned down for its form, with a message of its own
    // rather than the "is missing" one.
    f.AddScene("U", {{"generators", {{{"type", "TileMap"}, {"map", "../scenes/Boot"}}}}});
    EXPECT_FALSE(f.LoadScene("U"));
    EXPECT_TRUE(f.LogContains("plain file name", engine::LogLevel::Error));
}

} // namespace

namespace {

TEST(LevelBuild, ASideTableWithValuesOfTheWrongTypeKeepsEveryReadableEntry) {
    // No scene is loaded here; the fixture is needed for its log, where the wrong-type messages
    // are looked up at the end.
    vtest::Fixture f;
    const nlohmann::json doc = nlohmann::json::parse(R"({
      "map": 7,
      "rooms": [{"id": 5, "tile": [0, 0]}, {"id": "office", "tile": [0, 16], "name": ["x"], "kind": 3},
                {"id": "bad", "tile": "here"}, 9],
      "exits": [{"id": "north", "tile": [1, 2], "entranceID": "one"}],
      "crafters": [{"id": 4, "from": [0, 0], "to": [1, 0], "go": [2, 0], "flee": [3, 0]}],
      "markers": [{"id": "spawn", "tile": [1, 1], "yaw": "north", "y": {}}, {"id": "far", "pos": [1e39, 0, 0]},
                  {"id": "ok", "pos": [5, 0, 5], "kind": "wander"}]
    })");
    MapTable table;
    std::vector<std::string> problems;
    table.Read(doc, problems);
    // Of four entries only "office" survives: the first has a number for an id, "bad" has text for
    // a tile, and 9 is not an object.
    ASSERT_EQ(table.rooms.size(), 1u);
    EXPECT_EQ(table.rooms[0].id, "office");
    EXPECT_EQ(table.rooms[0].name, "office") << "a bad name falls back to the id";
    EXPECT_EQ(table.rooms[0].kind, "classroom");
    ASSERT_EQ(table.exits.size(), 1u);
    EXPECT_EQ(table.exits[0].entranceID, 0);
    ASSERT_EQ(table.zones.size(), 1u);
    // A crafters entry with an unusable id is kept, and gets a name made from its position in the
    // list.
    EXPECT_EQ(table.zones[0].id, "crafters_zone_0");
    // 1e39 is valid JSON but beyond the largest float, about 3.4e38, so "far" is dropped. "spawn"
    // stays because its tile is good, and its bad yaw becomes 0.
    ASSERT_EQ(table.markers.size(), 2u) << "a position out of range is no position";
    EXPECT_FLOAT_EQ(table.markers[0].yaw, 0);
    EXPECT_EQ(table.markers[1].kind, "wander");
    EXPECT_GE(problems.size(), 4u);
    EXPECT_TRUE(f.LogContains("\"yaw\"", engine::LogLevel::Error));
    EXPECT_TRUE(f.LogContains("\"entranceID\"", engine::LogLevel::Error));
}

} // namespace

namespace {

TEST(LevelBuild, MapsTooLargeOrTooFarOutAreRefusedBeforeAnythingIsBuilt) {
    // Writes the legend, then the optional origin line, then the rows of hall tiles, so each case
    // differs from a good map only in its size or its origin.
    auto grid = [](int columns, int rows, const std::string& origin = "") {
        std::string t = "legend # wall\nlegend . hall\n" + origin;
        for (int r = 0; r < rows; ++r) t += std::string(static_cast<size_t>(columns), '.') + "\n";
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // The limits are tried from both sides: kMaxSide columns pass and one more fails. 2147483648
    // is one more than a 32-bit int can hold, so it must be caught while the number is being read.
    const Case cases[] = {
        {"the largest grid", grid(TileMap::kMaxSide, 2), true},
        {"a grid one column too wide", grid(TileMap::kMaxSide + 1, 2), false},
        {"a grid one line too tall", grid(2, TileMap::kMaxSide + 1), false},
        {"2,000 x 2,000", grid(2000, 2000), false},
        {"an origin a million tiles out", grid(3, 3, "origin 1000000 2\n"), false},
        {"an origin past a whole number", grid(3, 3, "origin 2147483648 2\n"), false},
        {"an origin just inside", grid(3, 3, "origin -4096 4096\n"), true},
    };
    for (const Case& c : cases) {
        TileMap map;
        std::string error;
        EXPECT_EQ(map.Parse(c.text, error), c.ok) << c.what << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
    MapTable table;
    std::vector<std::string> problems;
    table.Read(
        nlohmann::json::parse(
            R"({"markers": [{"id": "far", "tile": [2147483647, 0]}, {"id": "near", "tile": [4096, -4096]}],
                                          "crafters": [{"from": [0, 0], "to": [-2147483648, 0], "go": [0, 0], "flee": [0, 0]}]})"),
        problems);
    ASSERT_EQ(table.markers.size(), 1u);
    EXPECT_EQ(table.markers[0].id, "near");
    // From -2147483648 to 0 is a distance of 2147483648, which overflows an int, so the ends must
    // be checked before any width is worked out.
    EXPECT_TRUE(table.zones.empty()) << "a span to the edge of the integers";
    // One problem for the far marker and one for the zone; the marker at (4096, -4096) adds none.
    EXPECT_EQ(problems.size(), 2u);
}

} // namespace
