// Carving: turned obstacles, many at once, and obstacles that exist before the mesh.
#include "NavTestUtil.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"

using namespace engine;

namespace {

// Two floors joined by a 3-unit corridor along x (from x = 10 to x = 20).
struct SideCorridor : test::NavWorld {
    // Stays null until Door() has run, so a test that turns the door must call Door() first.
    GameObject* door = nullptr;
    // Passing false leaves the world without a mesh, so a test can place the door first and call
    // Bake() itself.
    explicit SideCorridor(bool bake = true) {
        // West covers x -10 to 10, the corridor 10 to 20 at z -1.5 to 1.5, and East 20 to 40. The
        // corridor is the one link between the floors, so closing it leaves no path.
        Static("West", {0, -0.5f, 0}, {20, 1, 20});
        Static("Corridor", {15, -0.5f, 0}, {10, 1, 3});
        Static("East", {30, -0.5f, 0}, {20, 1, 20});
        if (bake) {
            EXPECT_TRUE(Bake());
        }
    }
    NavMeshObstacle* Door(float yaw) {
        door = e.CreateObject("Door");
        door->transform().SetPosition({15, 0, 0});
        door->transform().SetRotation(Euler(0, yaw, 0));
        auto* o = door->AddComponent<NavMeshObstacle>();
        // At yaw 0 the box covers z -0.5 to 0.5 and leaves 1 unit free on each side of the
        // corridor. At 90 it covers z -2.5 to 2.5, past both edges. At 45 its middle line still
        // reaches 2.5 * sin 45 = 1.77, beyond the edge at 1.5.
        o->size = {5, 2, 1}; // wide along its local x
        o->center = {0, 1, 0};
        return o;
    }
    // Asks for a path from the middle of West to the middle of East. The tests read false as "the
    // corridor is closed".
    bool Through() {
        std::vector<Vector3> corners;
        return NavMesh::CalculatePath({0, 0, 0}, {30, 0, 0}, corners);
    }
};

} // namespace

TEST(NavMeshObstacle, ATurnedObstacleBlocksACorridorAcrossIt) {
    // Unturned, the door lies along the corridor and leaves room beside it.
    const struct {
        float yaw;
        bool blocks;
    } cases[] = {{0, false}, {90, true}, {-90, true}, {270, true}, {45, true}, {180, false}};
    for (const auto& c : cases) {
        // A new world for each angle, so a hole carved for one case cannot decide the next.
        SideCorridor w;
        w.Door(c.yaw);
        w.Frames(1);
        EXPECT_EQ(w.Through(), !c.blocks) << "yaw " << c.yaw;
    }
}

TEST(NavMeshObstacle, TurningACarvedObstacleCarvesItAgain) {
    SideCorridor w;
    w.Door(0);
    w.Frames(1);
    EXPECT_TRUE(w.Through());
    // The obstacle component is left alone here; the turn of its transform must be enough to move
    // the hole within one frame.
    w.door->transform().SetRotation(Euler(0, 90, 0));
    w.Frames(1);
    EXPECT_FALSE(w.Through());
    w.door->transform().SetRotation(Euler(0, 0, 0));
    w.Frames(1);
    EXPECT_TRUE(w.Through());
}

TEST(NavMeshObstacle, ManyObstaclesAddedInOneFrameAllCarve) {
    // 100 boxes on tile corners touch four tiles each: far more requests and tiles than the tile
    // cache takes in one pass.
    test::NavWorld w;
    w.Static("Floor", {0, -0.5f, 0}, {120, 1, 120});
    ASSERT_TRUE(w.Bake());
    std::vector<NavMeshObstacle*> boxes;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            GameObject* go = w.e.CreateObject("Box");
            // Centres run from -50 to 40 on both axes, well inside the floor's edges at -60 and
            // 60.
            go->transform().SetPosition({-50.0f + 10 * a, 0, -50.0f + 10 * b});
            auto* o = go->AddComponent<NavMeshObstacle>();
            o->size = {2, 2, 2};
            o->center = {0, 1, 0};
            boxes.push_back(o);
        }
    w.Frames(1);
    NavMeshHit hit;
    int carved = 0;
    for (NavMeshObstacle* o : boxes) {
        // The search radius of 0.5 is less than the box's half width of 1, so a search from the
        // centre cannot reach the floor beside the box. A hit means that there is no hole.
        const bool free = NavMesh::SamplePosition(o->transform().position(), hit, 0.5f);
        carved += !free;
        EXPECT_FALSE(free) << "box at " << o->transform().position().x << ", " << o->transform().position().z;
    }
    EXPECT_EQ(carved, 100);
    // Clears the flag and leaves the component enabled, so all 100 holes have to close in a single
    // frame.
    for (NavMeshObstacle* o : boxes) o->carving = false;
    w.Frames(1);
    for (NavMeshObstacle* o : boxes)
        EXPECT_TRUE(NavMesh::SamplePosition(o->transform().position(), hit, 0.5f)) << "freed in one frame";
    for (NavMeshObstacle* o : boxes) o->carving = true;
    w.Frames(1);
    // Switches off the boxes with even numbers. Their floor must be free again while the odd ones
    // stay carved, hence the i % 2 == 0 below.
    for (int i = 0; i < 100; i += 2) boxes[size_t(i)]->gameObject().SetActive(false);
    w.Frames(1);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(NavMesh::SamplePosition(boxes[size_t(i)]->transform().position(), hit, 0.5f), i % 2 == 0)
            << "box " << i;
}

TEST(NavMeshObstacle, AnObstacleMadeBeforeTheBakeCarvesTheNewMesh) {
    SideCorridor w(false);
    w.Door(90);
    // The first bake has to build the mesh and the second, with the same floors, has to load it
    // from the cache. No frame is run in between, so Build itself must carve the door into either
    // mesh.
    for (bool cached : {false, true}) {
        ASSERT_TRUE(w.Bake());
        EXPECT_EQ(w.nav().buildInfo().fromCache, cached);
        EXPECT_FALSE(w.Through()) << (cached ? "cached" : "baked") << " mesh, before any frame";
    }
}

TEST(NavMeshObstacle, AWideObstacleOverManyTilesIsCarvedWhole) {
    // 60 units long and turned: far more tiles than the cache keeps per obstacle.
    test::NavWorld w;
    w.Static("Floor", {0, -0.5f, 0}, {100, 1, 100});
    ASSERT_TRUE(w.Bake());
    for (float yaw : {0.0f, 30.0f, 90.0f}) {
        GameObject* go = w.e.CreateObject("Wall");
        go->transform().SetRotation(Euler(0, yaw, 0));
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->size = {60, 2, 1};
        o->center = {0, 1, 0};
        w.Frames(1);
        NavMeshHit hit;
        // Kept as a copy because it is used again after the wall object is destroyed.
        const Vector3 right = go->transform().right();
        // The probes stop at 28, inside the wall's half length of 30, and their radius of 0.3 is
        // below its half thickness of 0.5. Each must therefore land wholly in the hole.
        for (float along = -28; along <= 28; along += 4)
            EXPECT_FALSE(NavMesh::SamplePosition(right * along, hit, 0.3f))
                << "yaw " << yaw << " at " << along;
        w.e.Destroy(go);
        // The frame lets the hole close before the next yaw; a leftover hole could make the next
        // wall look carved.
        w.Frames(1);
        EXPECT_TRUE(NavMesh::SamplePosition(right * 10.0f, hit, 0.3f)) << "freed when destroyed";
    }
}
