/*
 * Casts rays into small worlds, one or more per test, and checks what comes back: which collider
 * is hit, at what point and distance, and when nothing is. The pattern is to place boxes or other
 * shapes, take a fixed step, then query Physics with a layer mask and a trigger mode. Lane serves
 * the mask cases by lining up six boxes, so that switching the nearest one off reveals the next.
 * The last test throws 2000 random rays at a long, thin, turned wall.
 */
#include "PhysicsTestUtil.h"

#include "engine/core/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Boxes along +Z, one per layer, nearest first: 0 at z=5, 1 at 10, 2 at 15, 8 at 20, 9 at 25, 5 at 30.
struct Lane : test::World {
    Lane() {
        // The order here fixes the distances: entry i stands at z = 5 * (i + 1), so layer 8, at
        // index 3, is at z = 20. The name carries the layer number, which is what FirstHit hands
        // back.
        const int layers[] = {0, 1, 2, 8, 9, 5};
        for (int i = 0; i < 6; ++i)
            Box("L" + std::to_string(layers[i]), {0, 0, 5.0f * (i + 1)}, {2, 2, 1}, layers[i]);
        Steps(1);
    }
    // Gives the name of the nearest box that the mask lets through, or "none", so a miss can be
    // compared like any other result.
    std::string FirstHit(int mask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        RaycastHit h;
        if (!Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), h, INFINITY, mask, q)) return "none";
        return h.gameObject()->name;
    }
};

TEST(Raycast, LayerMasksPickTheRightLayers) {
    Lane lane;
    struct Case {
        int mask;
        std::vector<const char*> order; // hits in order as nearer ones are switched off
    };
    // 769 is 512 + 256 + 1, the bits of layers 9, 8 and 0; 3 is layers 1 and 0. The default mask
    // leaves out layer 2, so L2 is missing from its list although it stands between L1 and L8.
    const Case cases[] = {
        {769, {"L0", "L8", "L9"}},
        {3, {"L0", "L1"}},
        {Physics::kDefaultRaycastLayers, {"L0", "L1", "L8", "L9", "L5"}},
        {1 << 2, {"L2"}},
    };
    for (const Case& c : cases) {
        std::vector<GameObject*> off;
        // With mask 769 the first cast gives L0; once that is off, the next one passes L1 and L2
        // and gives L8.
        for (const char* expected : c.order) {
            const std::string got = lane.FirstHit(c.mask);
            EXPECT_EQ(got, expected) << "mask " << c.mask;
            GameObject* go = GameObject::Find(got);
            ASSERT_NE(go, nullptr);
            go->GetComponent<Collider>()->SetEnabled(false);
            off.push_back(go);
        }
        EXPECT_EQ(lane.FirstHit(c.mask), "none") << "mask " << c.mask;
        // The next case uses the same boxes, so they have to be on again.
        for (GameObject* go : off) go->GetComponent<Collider>()->SetEnabled(true);
    }
}

TEST(Raycast, ReportsPointNormalAndDistance) {
    test::World w;
    w.Box("Wall", {0, 1, 10}, {4, 4, 2});
    w.Steps(1);
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), h));
    // The box is 2 deep around z = 10, so its near face is at 9 and the normal there points back
    // towards the ray.
    EXPECT_NEAR(h.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(h.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(h.transform(), &h.gameObject()->transform());
    // 8.5 falls half a unit short of the face. The h of the earlier hit is passed in again, so the
    // null collider below shows that a miss clears it.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), h, 8.5f));
    EXPECT_EQ(h.collider, nullptr);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 0), h)) << "a zero direction never hits";
    EXPECT_FALSE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, -1}), h));
}

TEST(Raycast, TriggersHitByDefaultAndSkippedOnIgnore) {
    test::World w;
    w.Box("Volume", {0, 0, 5}, {2, 2, 2}, 0, true);
    w.Box("Wall", {0, 0, 10}, {2, 2, 1});
    w.Steps(1);
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), h));
    EXPECT_EQ(h.gameObject()->name, "Volume");
    ASSERT_TRUE(
        Physics::Raycast(Vector3(0), Vector3(0, 0, 1), h, INFINITY, ~0, QueryTriggerInteraction::Collide));
    EXPECT_EQ(h.gameObject()->name, "Volume");
    ASSERT_TRUE(
        Physics::Raycast(Vector3(0), Vector3(0, 0, 1), h, INFINITY, ~0, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(h.gameObject()->name, "Wall");
    // No trigger mode is given here, and the volume counts as it does for a plain cast. Results
    // are expected nearest first.
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name, "Volume");
    EXPECT_EQ(all[1].gameObject()->name, "Wall");
}

// A character's sight ray from its own centre must pass out of its own collider, whatever its shape.
TEST(Raycast, RayFromInsideAColliderDoesNotHitIt) {
    for (int shape = 0; shape < 4; ++shape) {
        test::World w;
        GameObject* self = w.e.CreateObject("Self");
        self->transform().SetPosition({0, 1, 0});
        if (shape == 0) self->AddComponent<BoxCollider>()->size = {1, 2, 1};
        if (shape == 1) self->AddComponent<SphereCollider>()->radius = 1;
        if (shape == 2) self->AddComponent<CapsuleCollider>();
        if (shape == 3) self->AddComponent<CharacterController>();
        GameObject* player = w.Box("Player", {0, 1, 10}, {1, 2, 1});
        player->tag = "Player";
        w.Steps(1);
        RaycastHit h;
        // The second argument is a direction, not a target: the player's (0, 1, 10) less self's
        // (0, 1, 0) gives (0, 0, 10). It is 10 long, so the cast has to cope with a direction that
        // is not a unit vector.
        ASSERT_TRUE(Physics::Raycast(self->transform().position(),
                                     player->transform().position() - Vector3(0, 1, 0), h, INFINITY, 769,
                                     QueryTriggerInteraction::Ignore))
            << "shape " << shape;
        EXPECT_TRUE(h.gameObject()->CompareTag("Player"))
            << "shape " << shape << " hit " << h.gameObject()->name;
        // From outside, the same collider is hit.
        ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, -5), Vector3(0, 0, 1), h));
        EXPECT_EQ(h.gameObject(), self) << "shape " << shape;
    }
}

TEST(Raycast, FollowsMovedScaledAndDisabledColliders) {
    test::World w;
    GameObject* box = w.Box("Box", {0, 0, 10}, {1, 1, 1});
    w.Steps(1);
    RaycastHit h;
    // Unscaled, the box reaches x = 0.5, so a ray at x = 3 passes beside it.
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 0, 0), Vector3(0, 0, 1), h));
    box->transform().SetLocalScale({8, 1, 1}); // now spans x from -4 to 4
    w.Steps(1);
    EXPECT_TRUE(Physics::Raycast(Vector3(3, 0, 0), Vector3(0, 0, 1), h));
    box->transform().SetPosition({0, 0, 20});
    w.Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 0, 0), Vector3(0, 0, 1), h));
    EXPECT_NEAR(h.distance, 19.5f, 1e-3f);
    // No step follows either SetActive call, so the next cast must notice the change at once.
    box->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 0, 0), Vector3(0, 0, 1), h));
    box->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(3, 0, 0), Vector3(0, 0, 1), h));
}

TEST(Raycast, MeshColliderTriangles) {
    test::World w;
    GameObject* go = w.e.CreateObject("Quad");
    go->transform().SetPosition({0, 0, 6});
    auto* mc = go->AddComponent<MeshCollider>();
    RaycastHit h;
    w.Steps(1);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), h)) << "no triangles: nothing to hit";
    std::vector<LogLine> lines;
    // The capture points at a local vector, so it has to be ended before the test returns.
    Log::SetCapture(&lines);
    // Nine indices make three triangles. The last one uses index 99 with just four corners
    // present, so it must be dropped while the two good ones stay.
    mc->SetTriangles({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3, 0, 2, 99});
    Log::SetCapture(nullptr);
    EXPECT_EQ(mc->triangleCount(), 2u);
    EXPECT_FALSE(lines.empty()) << "a bad index is logged";
    w.Steps(1);
    // The ray meets the quad on the diagonal that both triangles share, so a gap along that seam
    // would show up as a miss.
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), h));
    EXPECT_NEAR(h.distance, 6.0f, 1e-3f);
    EXPECT_EQ(h.collider, mc);
    auto near = Physics::OverlapSphere({0, 0, 6.5f}, 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], mc);
}

} // namespace

namespace {
// Long thin walls are where iterative ray casts slip through; every ray at one must hit it.
TEST(Raycast, LongThinWallsNeverLetARayThrough) {
    test::World w;
    GameObject* wall = w.Box("Wall", {0, 2, 5}, {300, 4, 0.2f});
    wall->transform().SetEulerAngles({0, 30, 0});
    w.Steps(1);
    // A fixed seed gives the same rays on each run, so a failure can be repeated.
    Random::Seed(7);
    int misses = 0;
    for (int i = 0; i < 2000; ++i) {
        // The wall reaches 150 either way along its length and 2 up and down from its centre.
        // Limits of 140 and 1.8 keep the aim points away from its edges.
        const float along = Random::Range(-140.0f, 140.0f);
        const Vector3 onWall =
            Vector3(0, 2, 5) + wall->transform().right() * along + Vector3(0, Random::Range(-1.8f, 1.8f), 0);
        // The wall's face lies 0.1 from its middle plane and the ray starts at least 0.2 from it,
        // so it begins outside. A start inside the wall would count as a miss, since a ray does
        // not hit the collider it starts in.
        const Vector3 from = onWall - wall->transform().forward() * Random::Range(0.2f, 20.0f);
        RaycastHit h;
        if (!Physics::Raycast(from, onWall - from, h) || h.gameObject() != wall) ++misses;
    }
    EXPECT_EQ(misses, 0);
}
} // namespace
