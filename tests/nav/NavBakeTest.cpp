/*
 * Checks how a mesh is baked, cached and rebuilt, and what geometry goes into it. A bake stores
 * its result under a hash of geometry and settings; an unchanged world reads that file back, and a
 * damaged one is logged, baked again and rewritten. The tests read buildInfo() right after Bake(),
 * since it describes the latest bake, and then ask for a path to show that the mesh works. The
 * last tests turn to the input: bad settings, moving or trigger colliders, and triangle winding.
 */
#include "FileSizeLimit.h"
#include "NavTestUtil.h"

#include "engine/nav/NavMesh.h"
#include "engine/physics/MeshCollider.h"

#include <fstream>

using namespace engine;

namespace {

TEST(NavBake, SecondLoadReadsTheCacheAndADamagedOneIsRebuilt) {
    test::NavWorld w;
    w.Floor();
    w.Static("Wall", {0, 1.5f, 0}, {10, 3, 0.4f});
    ASSERT_TRUE(w.Bake());
    // Kept as a copy, so the later bakes leave it alone; its file path is what the damage below is
    // applied to.
    const NavMeshBuildInfo first = w.nav().buildInfo();
    EXPECT_TRUE(first.built);
    EXPECT_FALSE(first.fromCache);
    ASSERT_TRUE(std::filesystem::exists(first.cacheFile));
    // rfind with position 0 can match only at the start, so a result of 0 means the path begins
    // with the world's own folder.
    EXPECT_EQ(first.cacheFile.rfind(w.folder + "/navcache/", 0), 0u);

    ASSERT_TRUE(w.Bake());
    EXPECT_TRUE(w.nav().buildInfo().fromCache);
    std::vector<Vector3> viaCache;
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, viaCache));
    // A straight path has two points, its start and its end; a third shows that it bends round the
    // wall.
    EXPECT_GE(viaCache.size(), 3u) << "the cached mesh still knows the wall";

    struct Damage {
        const char* what;
        void (*apply)(const std::string&);
    };
    const Damage damages[] = {
        {"cut short",
         [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
        {"a flipped byte",
         [](const std::string& p) {
             // Opening for both reading and writing keeps the contents, so only the byte at offset
             // 100 is replaced and the length stays the same.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(100);
             f.put('\x5a');
         }},
        {"empty", [](const std::string& p) { std::ofstream(p, std::ios::trunc); }},
    };
    for (const Damage& d : damages) {
        // Each pass starts from a good file, because the one before ended with the cache
        // rewritten.
        d.apply(first.cacheFile);
        std::vector<LogLine> lines;
        Log::SetCapture(&lines);
        ASSERT_TRUE(w.Bake()) << d.what;
        Log::SetCapture(nullptr);
        EXPECT_FALSE(w.nav().buildInfo().fromCache) << d.what;
        // Only the bake runs under the capture, so one line means that the damage was reported
        // once and nothing else was logged.
        ASSERT_EQ(lines.size(), 1u) << d.what;
        EXPECT_NE(lines[0].text.find("damaged"), std::string::npos) << lines[0].text;
        std::vector<Vector3> rebuilt;
        EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, rebuilt));
        EXPECT_EQ(rebuilt.size(), viaCache.size());
        ASSERT_TRUE(w.Bake());
        EXPECT_TRUE(w.nav().buildInfo().fromCache) << "rewritten after the rebuild";
    }
}

// Views the start of a tile's bytes as its header, so writes go straight into the tile. The
// pointer holds only until the vector is resized.
dtMeshHeader* h(std::vector<unsigned char>& tile) { return reinterpret_cast<dtMeshHeader*>(tile.data()); }

// Damage that keeps the checksum right (the file rewritten with a bad tile inside) must still be
// caught before Detour reads it, and the mesh baked again.
TEST(NavBake, CachedTilesThatDisagreeWithThemselvesAreRebuilt) {
    test::NavWorld w;
    w.Floor();
    w.Static("Wall", {0, 1.5f, 0}, {10, 3, 0.4f});
    ASSERT_TRUE(w.Bake());
    const NavMeshBuildInfo info = w.nav().buildInfo();
    NavBakeResult good;
    std::string error;
    // Read directly from the file to get an intact result that can be altered and written back.
    ASSERT_EQ(ReadNavCache(info.cacheFile, info.hash, good, error), NavCacheStatus::Loaded) << error;
    ASSERT_FALSE(good.tiles.empty()) << "the finished tiles are cached";
    ASSERT_EQ(good.tiles.size(), good.layers.size());
    for (const auto& t : good.tiles) EXPECT_TRUE(NavTileDataValid(good, t.data(), t.size()));
    for (const auto& l : good.layers) EXPECT_TRUE(NavLayerDataValid(good, l.data(), l.size()));

    struct Damage {
        const char* what;
        void (*apply)(NavBakeResult&);
    };
    const Damage damages[] = {
        {"no nav mesh tiles", [](NavBakeResult& r) { r.tiles.clear(); }},
        {"a tile cut short", [](NavBakeResult& r) { r.tiles[0].resize(r.tiles[0].size() - 4); }},
        {"more polygons than bytes", [](NavBakeResult& r) { h(r.tiles[0])->polyCount += 1; }},
        {"a tile outside the grid", [](NavBakeResult& r) { h(r.tiles[0])->x = r.tilesX; }},
        {"a tile of another format", [](NavBakeResult& r) { h(r.tiles[0])->magic = 0; }},
        {"a polygon corner past the vertices",
         [](NavBakeResult& r) {
             dtMeshHeader* m = h(r.tiles[0]);
             // The polygons follow the header and the vertices, each rounded up to a multiple of
             // 4. A vertex is three floats, 12 bytes; adding 3 and clearing the low two bits turns
             // 101 into 104 and leaves 104 as it is.
             const size_t polys =
                 ((sizeof(dtMeshHeader) + 3) & ~size_t(3)) + ((12 * size_t(m->vertCount) + 3) & ~size_t(3));
             // Valid corners run from 0 to vertCount - 1, so vertCount is the first one out of
             // range.
             reinterpret_cast<dtPoly*>(r.tiles[0].data() + polys)->verts[0] = (unsigned short)m->vertCount;
         }},
        {"a layer cut short", [](NavBakeResult& r) { r.layers[0].resize(r.layers[0].size() - 1); }},
        {"a layer with more cells than its size",
         [](NavBakeResult& r) {
             // One more run of zeros in the run-length code: the stream itself stays well formed
             // but decodes to more cells than the layer has.
             r.layers[0].insert(r.layers[0].end(), {0xFF, 0});
         }},
        {"a layer outside the grid",
         [](NavBakeResult& r) { reinterpret_cast<dtTileCacheLayerHeader*>(r.layers[0].data())->ty = 99; }},
    };
    std::vector<Vector3> expected;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, expected));
    for (const Damage& d : damages) {
        // A new copy each time, so the damages do not add up.
        NavBakeResult bad = good;
        d.apply(bad);
        // The normal writer and the right hash are used, so the file as a whole looks sound and
        // only the checks on its tiles and layers can refuse it.
        ASSERT_TRUE(WriteNavCache(info.cacheFile, info.hash, bad, error)) << error;
        std::vector<LogLine> lines;
        Log::SetCapture(&lines);
        ASSERT_TRUE(w.Bake()) << d.what;
        Log::SetCapture(nullptr);
        EXPECT_FALSE(w.nav().buildInfo().fromCache) << d.what;
        ASSERT_EQ(lines.size(), 1u) << d.what;
        EXPECT_NE(lines[0].text.find("baking the mesh again"), std::string::npos) << lines[0].text;
        std::vector<Vector3> rebuilt;
        EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, rebuilt)) << d.what;
        EXPECT_EQ(rebuilt.size(), expected.size()) << d.what;
        ASSERT_TRUE(w.Bake());
        EXPECT_TRUE(w.nav().buildInfo().fromCache) << d.what << ": rewritten after the rebuild";
    }
}

TEST(NavBake, ACacheWriteOnAFullDiskFailsAndLeavesNoTempFile) {
    test::NavWorld w;
    w.Floor();
    w.Static("Wall", {0, 1.5f, 0}, {10, 3, 0.4f});
    ASSERT_TRUE(w.Bake());
    const NavMeshBuildInfo info = w.nav().buildInfo();
    NavBakeResult good;
    std::string error;
    ASSERT_EQ(ReadNavCache(info.cacheFile, info.hash, good, error), NavCacheStatus::Loaded) << error;
    // Another path beside the real cache, so the failed write cannot touch the world's own file.
    const std::string path = info.cacheFile + ".copy";
    {
        // The limit lasts until the end of this block; the same write must succeed once it is
        // lifted.
        vtest::FileSizeLimit full(64);
        EXPECT_FALSE(WriteNavCache(path, info.hash, good, error));
    }
    EXPECT_NE(error.find("failed"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "a half-written cache is removed";
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(WriteNavCache(path, info.hash, good, error)) << error;
}

TEST(NavBake, OtherGeometryOrSettingsMakeAnotherCacheEntry) {
    test::NavWorld w;
    w.Floor();
    ASSERT_TRUE(w.Bake());
    const uint64_t h1 = w.nav().buildInfo().hash;
    // Only the radius changes, not the geometry, so a new hash shows that the settings are part of
    // it.
    w.e.activeScene().settings = json::parse(R"({"navmesh": {"agentRadius": 0.3}})");
    ASSERT_TRUE(w.Bake());
    EXPECT_NE(w.nav().buildInfo().hash, h1);
    EXPECT_FALSE(w.nav().buildInfo().fromCache);
    EXPECT_FLOAT_EQ(w.nav().settings().agentRadius, 0.3f);
    w.Static("Crate", {5, 0.5f, 5}, {1, 1, 1});
    ASSERT_TRUE(w.Bake());
    EXPECT_FALSE(w.nav().buildInfo().fromCache);
}

TEST(NavBake, BadSettingsAreLoggedAndDefaultsUsed) {
    test::NavWorld w;
    w.e.activeScene().settings =
        json::parse(R"({"navmesh": {"agentRadius": -1, "cellSize": "big", "colour": 1}})");
    std::vector<LogLine> lines;
    Log::SetCapture(&lines);
    const NavMeshSettings s = NavMeshSystem::ReadSettings(w.e.activeScene());
    Log::SetCapture(nullptr);
    // One line for each bad entry: a negative radius, a size that is text, and a key that is not
    // known.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(s.agentRadius, NavMeshSettings{}.agentRadius);
    EXPECT_FLOAT_EQ(s.cellSize, NavMeshSettings{}.cellSize);
}

TEST(NavBake, OnlyStaticSolidCollidersCount) {
    test::NavWorld w;
    w.Floor();
    GameObject* moving = w.e.CreateObject("Cart");
    moving->transform().SetPosition({0, 1.5f, 0});
    moving->AddComponent<BoxCollider>()->size = {30, 3, 0.4f}; // not static: never baked
    GameObject* volume = w.Static("Volume", {0, 1.5f, 5}, {30, 3, 0.4f});
    // Set before the bake, so the box is already a trigger when the colliders are gathered.
    volume->GetComponent<BoxCollider>()->isTrigger = true;
    ASSERT_TRUE(w.Bake());
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -8}, {0, 0, 8}, corners));
    // Both boxes span x = -15 to 15, so if either were baked the path would have to swing far off
    // x = 0.
    for (const Vector3& c : corners)
        EXPECT_NEAR(c.x, 0.0f, 0.05f) << "a straight line: neither the cart nor the trigger blocks";
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({3, 1, 3}, hit, 2));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    // The floor is far more than the search distance of 2 away, so nothing is found.
    EXPECT_FALSE(NavMesh::SamplePosition({100, 0, 100}, hit, 2));
}

TEST(NavBake, MeshCollidersOfEitherWindingMakeFloors) {
    for (bool flipped : {false, true}) {
        test::NavWorld w;
        GameObject* go = w.e.CreateObject("Ground");
        go->isStatic = true;
        // Both lists cover the same square with two triangles. The first order gives normals along
        // +Y; the flipped one swaps two corners of each triangle, and its normals point down.
        std::vector<uint32_t> idx =
            flipped ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
        go->AddComponent<MeshCollider>()->SetTriangles(
            {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, idx);
        ASSERT_TRUE(w.Bake()) << flipped;
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 1)) << flipped;
    }
}

} // namespace
