/*
 * Checks the rotation, transform and random helpers against values worked out by hand. Vectors are
 * compared within a small tolerance, since rotations go through floating point. The random tests
 * seed the game's shared stream before they draw from it, because its state carries over from one
 * test to the next, and then check repeatability, bounds and how often values come.
 */
#include "Fixture.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>
#include <map>

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, AxesAndYaw) {
    ExpectNear(Euler(0, 90, 0) * vec3::forward, Vector3(1, 0, 0));              // yaw +90 turns +Z to +X
    ExpectNear(Euler(30, 0, 0) * vec3::forward, Vector3(0, -0.5f, 0.8660254f)); // positive pitch looks down
    // The yaw that faces a direction is atan2(x, z), with x first: for (3, 0, 4) about 36.87
    // degrees.
    const float yaw = std::atan2(3.0f, 4.0f) * kRad2Deg;
    ExpectNear(Euler(0, yaw, 0) * vec3::forward, glm::normalize(Vector3(3, 0, 4)));
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {{{0, -90, 0}, {0, 270, 0}},
                 {{10, 20, 30}, {10, 20, 30}},
                 {{-10, 0, 0}, {350, 0, 0}},
                 {{0, 0, 0}, {0, 0, 0}},
                 {{45, 180, 0}, {45, 180, 0}}};
    // The tolerance is wider here because the values are degrees that went to a rotation and back.
    // Negative angles come back a full turn higher: -90 as 270, -10 as 350.
    for (auto& c : cases) ExpectNear(EulerAngles(Euler(c.in)), c.out, 1e-2f);
}

TEST(MathTest, TransformHierarchyLookAtAndRotate) {
    vtest::Fixture f;
    GameObject* p = f.Create("P");
    GameObject* c = f.Create("C", &p->transform());
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    c->transform().SetLocalPosition({0, 0, 2});
    // The parent's yaw of 90 turns the child's local +Z into world +X, so 2 ahead of (10, 0, 0) is
    // (12, 0, 0).
    ExpectNear(c->transform().position(), {12, 0, 0});
    c->transform().SetPosition({10, 0, 5});
    // The way back: 5 along world +Z is 5 along the parent's local -X.
    ExpectNear(c->transform().localPosition(), {-5, 0, 0});
    c->transform().SetParent(nullptr);
    // Leaving the parent keeps the world position and rewrites the local one.
    ExpectNear(c->transform().position(), {10, 0, 5});
    c->transform().LookAt(Vector3(10, 0, 15));
    ExpectNear(c->transform().forward(), {0, 0, 1});
    c->transform().Rotate(0, 90, 0);
    ExpectNear(c->transform().forward(), {1, 0, 0});
    ExpectNear(c->transform().right(), {0, 0, -1});
}

TEST(RandomTest, RoundHalfEven) {
    // Ties go to the even neighbour: 0.5 to 0, but 1.5 and 2.5 both to 2.
    const std::pair<float, float> cases[] = {{0.5f, 0},  {1.5f, 2}, {2.5f, 2},
                                             {-0.5f, 0}, {3.4f, 3}, {3.6f, 4}};
    for (auto [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
}

// A stream of its own repeats by its seed and leaves the game's stream where it was.
TEST(RandomTest, AStreamOfItsOwnLeavesTheGameStreamAlone) {
    Random::Seed(7);
    const float next = Random::Range(0.0f, 1.0f);
    // Seeding again winds the stream back and sets its draw count to zero, so the checks at the
    // end can tell whether the separate streams touched it.
    Random::Seed(7);
    RandomStream a(3), b(3), c(4);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.Range(-1.0f, 1.0f);
        ASSERT_GE(x, -1.0f);
        ASSERT_LE(x, 1.0f);
        ASSERT_EQ(b.Range(-1.0f, 1.0f), x) << "one seed, one stream";
        differs |= c.Range(-1.0f, 1.0f) != x;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(Random::draws(), 0u);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), next);
}

TEST(RandomTest, RangesAndSeeding) {
    Random::Seed(7);
    const float a = Random::Range(0.0f, 1.0f);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), a) << "one seed, one stream";
    bool sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(0, 99);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 99) << "the upper end of an integer range never comes";
        sawTop |= v == 98;
        const float x = Random::Range(2.0f, 3.0f);
        ASSERT_GE(x, 2.0f);
        ASSERT_LE(x, 3.0f);
    }
    EXPECT_TRUE(sawTop);
    // Equal ends leave no value below the upper one; the result is then the lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(RandomTest, RoundedIndexEndsComeHalfAsOften) {
    Random::Seed(12345);
    std::map<int, int> counts;
    const int n = 200000;
    for (int i = 0; i < n; ++i) ++counts[Random::RoundedIndex(0, 4)];
    // Checked before the lookups below, because reading a missing key from the map would add it.
    ASSERT_EQ(counts.size(), 5u);
    // Inner values 1/4 each, ends 1/8 each.
    EXPECT_NEAR(counts[0] / double(n), 0.125, 0.006);
    EXPECT_NEAR(counts[4] / double(n), 0.125, 0.006);
    // Rounding an even spread over 0 to 4 gives 1 the whole stretch from 0.5 to 1.5, but 0 only
    // the half up to 0.5.
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(counts[k] / double(n), 0.25, 0.008) << k;
}

} // namespace
